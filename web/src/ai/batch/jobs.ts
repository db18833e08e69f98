// Batch jobs as they are kept on the device: reading, finishing, pruning and fingerprints.
import type { RequestSnapshot } from '../budget/snapshot';

export const BATCH_STORAGE_KEY = 'tessmarch.ai.batches.v1';
export const FINISHED_KEPT = 40;
export const TITLE_LIMIT = 60;
const TERMINAL = new Set(['completed', 'failed', 'expired', 'cancelled']);

export interface SentCardRecord {
  hash: string;
  source?: string;
  twins?: number;
  textTwins?: number;
  linkId?: string;
  full: boolean;
  title: string;
  board: string;
  column: string;
  index: number;
}

export interface BatchResult {
  text: string;
  finishReason: string | null;
  inputTokens: number | null;
  outputTokens: number | null;
  cost: number | null;
}

export interface AiBatchJob {
  id: string;
  batchId: string;
  connectionId: string;
  model: string;
  createdAt: number;
  documentPath: string | null;
  status: string;
  instruction: string;
  request: Record<string, unknown>;
  snapshot: RequestSnapshot | Record<string, unknown>;
  sentCards: Record<string, SentCardRecord>;
  counts?: { total: number; completed: number; failed: number };
  checkedAt?: number;
  checkError?: { code: string; message: string };
  result?: BatchResult;
  error?: { code: string; message: string };
  finishedAt?: number;
  notified?: boolean;
}

export const isFinished = (job: AiBatchJob) => TERMINAL.has(job.status) || !!job.error || !!job.result;
export const isSucceeded = (job: AiBatchJob) => !!job.result && !job.error;

/** The public cyrb53 hash (53 bits) over UTF-16 code units. */
export function cyrb53(text: string, seed = 0): number {
  let h1 = 0xdeadbeef ^ seed;
  let h2 = 0x41c6ce57 ^ seed;
  for (let i = 0; i < text.length; i++) {
    const ch = text.charCodeAt(i);
    h1 = Math.imul(h1 ^ ch, 2654435761);
    h2 = Math.imul(h2 ^ ch, 1597334677);
  }
  h1 = Math.imul(h1 ^ (h1 >>> 16), 2246822507);
  h1 ^= Math.imul(h2 ^ (h2 >>> 13), 3266489909);
  h2 = Math.imul(h2 ^ (h2 >>> 16), 2246822507);
  h2 ^= Math.imul(h1 ^ (h1 >>> 13), 3266489909);
  return 4294967296 * (2097151 & h2) + (h1 >>> 0);
}

export const fingerprint = (text: string) => cyrb53(text).toString(36);

const IMAGE_LINE = /^(!\[\[.*\]\]|!\[[^\]]*\]\([^)]*\))$/;

/** A card's title: its first line that is not only an image, cut to the limit. */
export function cardTitleOf(text: string, limit = TITLE_LIMIT): string {
  const lines = text.split('\n').map((l) => l.trim()).filter((l) => l !== '');
  const line = lines.find((l) => !IMAGE_LINE.test(l)) ?? lines[0] ?? '';
  return line.length > limit ? `${line.slice(0, limit - 1)}…` : line;
}

const isObject = (v: unknown): v is Record<string, unknown> => !!v && typeof v === 'object' && !Array.isArray(v);

function fromSentTexts(texts: Record<string, unknown>): Record<string, SentCardRecord> {
  const out: Record<string, SentCardRecord> = {};
  for (const [id, text] of Object.entries(texts))
    if (typeof text === 'string') out[id] = { hash: fingerprint(text), full: true, title: cardTitleOf(text), board: '', column: '', index: -1 };
  return out;
}

function readJob(raw: unknown): AiBatchJob | null {
  if (!isObject(raw)) return null;
  const strings = ['id', 'batchId', 'connectionId', 'model', 'status', 'instruction'];
  if (strings.some((k) => typeof raw[k] !== 'string') || typeof raw.createdAt !== 'number') return null;
  if (!isObject(raw.request) || !isObject(raw.snapshot)) return null;
  if (!isObject(raw.sentCards)) {
    if (!isObject(raw.sentTexts)) return null;
    const { sentTexts, ...rest } = raw;
    return { ...(rest as unknown as AiBatchJob), sentCards: fromSentTexts(sentTexts as Record<string, unknown>) };
  }
  return raw as unknown as AiBatchJob;
}

export function readJobs(text: string | null): AiBatchJob[] {
  if (!text) return [];
  try {
    const parsed: unknown = JSON.parse(text);
    return Array.isArray(parsed) ? parsed.map(readJob).filter((j): j is AiBatchJob => j !== null) : [];
  } catch {
    return [];
  }
}

/** Newest first: every unfinished job and the newest finished ones. */
export function pruneJobs(jobs: readonly AiBatchJob[]): AiBatchJob[] {
  const sorted = [...jobs].sort((a, b) => b.createdAt - a.createdAt);
  let finished = 0;
  return sorted.filter((job) => !isFinished(job) || ++finished <= FINISHED_KEPT);
}

/** The job title: the instruction's first line, cut to the limit. */
export function jobTitle(job: Pick<AiBatchJob, 'instruction'>): string {
  const line = job.instruction.split('\n').map((l) => l.trim()).find((l) => l !== '') ?? '';
  return line.length > TITLE_LIMIT ? `${line.slice(0, TITLE_LIMIT - 1)}…` : line;
}
