// The YAML front matter: finding and reading the block, and writing it back.
import { parseDocument, stringify } from 'yaml';
import { normalizeBoardSettings } from './boardSettings';
import type { BoardSettings } from './boardSettingsModel';
import { boardSettingsToYaml } from './boardSettingsYaml';
import { normalizeDocumentSettings } from './documentSettings';
import type { DocumentSettings } from './documentSettingsModel';
import { DOCUMENT_SETTING_KEYS, documentSettingsToYaml } from './documentSettingsYaml';
import type { Board } from './model';
import { emptyRecord, isRecord, type RawRecord } from './values';
import { hasCompleteWelcomeScreen } from './welcomeScreen';

export interface FrontMatter {
  body: string;
  settings: DocumentSettings;
  boardSettings: Map<string, BoardSettings>;
  fileOpen: boolean;
  hasWelcomeScreenSettings: boolean;
  /** The YAML of a fenced block that could not be read as settings, else null. */
  unparsedFrontMatter: string | null;
}

/** Why a block at the start of the file could not be read as settings. */
export type FrontMatterProblem = 'notYaml' | 'aliasLimit' | 'unterminated';

export interface FrontMatterBlock {
  /** The YAML between the fences, or null when the text has no fenced block. */
  yaml: string | null;
  data: RawRecord;
  body: string;
  /** Number of lines before the body begins. */
  bodyLineOffset: number;
  /**
   * True when the fenced block's YAML does not parse or is not a map. Its lines are then
   * neither settings nor body: a `# comment` in it must not turn into a board.
   */
  unparsed: boolean;
  /** Set when the text opens a block that gives no settings: unparsed, or never closed. */
  problem: FrontMatterProblem | null;
}

/** YAML maps become records without prototypes, so any key the writer chose is a plain key. */
function toPlain(value: unknown): unknown {
  if (value instanceof Map) {
    const out = emptyRecord<unknown>();
    for (const [key, item] of value) out[String(key)] = toPlain(item);
    return out;
  }
  if (Array.isArray(value)) return value.map(toPlain);
  return value;
}

function countLines(text: string): number {
  let count = 0;
  for (let i = text.indexOf('\n'); i !== -1; i = text.indexOf('\n', i + 1)) count++;
  return count;
}

/**
 * The file text as the reader sees it: LF line ends, and no byte-order mark, which editors
 * add unseen and which would otherwise hide the front matter and the first heading. CR LF is a
 * line end; so is a lone CR in a file without LF (as older editors wrote them), while a stray
 * CR inside a line of an LF file stays a character of that line.
 */
export function documentTextForReading(text: string): string {
  const bare = text.startsWith('\uFEFF') ? text.slice(1) : text;
  return bare.includes('\n') ? bare.replace(/\r\n/g, '\n') : bare.replace(/\r/g, '\n');
}

/** Where the YAML ends and where the body begins, or null when there is no closing fence. */
function findClosingFence(text: string): { yamlEnd: number; bodyStart: number } | null {
  // An empty block is its own case: a search for the next fence would skip it and take
  // board and card lines as YAML up to some later `---` rule.
  if (text.startsWith('---\n---\n')) return { yamlEnd: 4, bodyStart: 8 };
  if (text === '---\n---') return { yamlEnd: 4, bodyStart: 7 };
  const close = text.indexOf('\n---\n', 4);
  if (close !== -1) return { yamlEnd: close, bodyStart: close + 5 };
  // A closing fence as the very last line, as editors that drop the final line end leave it.
  if (text.length >= 8 && text.endsWith('\n---')) return { yamlEnd: text.length - 4, bodyStart: text.length };
  return null;
}

/** Aliases a block may expand; a block of aliases of aliases is refused, not expanded. */
export const FRONT_MATTER_ALIAS_LIMIT = 100;

function parseYaml(yaml: string): { data: RawRecord; problem: FrontMatterProblem | null } {
  const refused = (problem: FrontMatterProblem) => ({ data: emptyRecord(), problem });
  let doc: ReturnType<typeof parseDocument>;
  try {
    // Repeated keys in a hand-edited block should not cost the writer every setting.
    doc = parseDocument(yaml, { uniqueKeys: false, prettyErrors: false });
  } catch {
    return refused('notYaml');
  }
  if (doc.errors.length > 0) return refused('notYaml');
  let data: unknown;
  try {
    data = toPlain(doc.toJS({ mapAsMap: true, maxAliasCount: FRONT_MATTER_ALIAS_LIMIT }));
  } catch (error) {
    // The reader throws a ReferenceError when the alias limit is reached.
    return refused(error instanceof ReferenceError ? 'aliasLimit' : 'notYaml');
  }
  if (isRecord(data)) return { data, problem: null };
  // Only comments or nothing at all is an empty block; a list or a lone value is not settings.
  return data === null || data === undefined ? { data: emptyRecord(), problem: null } : refused('notYaml');
}

/** Splits the block from the body; `text` must come from `documentTextForReading`. */
export function splitFrontMatter(text: string): FrontMatterBlock {
  const none: FrontMatterBlock = {
    yaml: null,
    data: emptyRecord(),
    body: text,
    bodyLineOffset: 0,
    unparsed: false,
    problem: null,
  };
  if (!text.startsWith('---\n') && text !== '---') return none;
  const fence = text === '---' ? null : findClosingFence(text);
  // Without a closing line the whole text is the body, but the opening block is still not settings.
  if (fence === null) return { ...none, problem: 'unterminated' };
  const yaml = text.slice(4, fence.yamlEnd);
  const { data, problem } = parseYaml(yaml);
  return {
    yaml,
    data,
    body: text.slice(fence.bodyStart),
    bodyLineOffset: countLines(text.slice(0, fence.bodyStart)),
    unparsed: problem !== null,
    problem,
  };
}

function documentKeysOnly(data: RawRecord): RawRecord {
  const out = emptyRecord<unknown>();
  for (const [key, value] of Object.entries(data)) {
    if (DOCUMENT_SETTING_KEYS.has(key)) out[key] = value;
  }
  return out;
}

export function frontMatterFromBlock(block: FrontMatterBlock): FrontMatter {
  const { data } = block;
  const boardSettings = new Map<string, BoardSettings>();
  const boards = data.boards;
  if (isRecord(boards)) {
    for (const [name, entry] of Object.entries(boards)) {
      if (isRecord(entry)) boardSettings.set(name, normalizeBoardSettings(entry));
    }
  }
  return {
    body: block.body,
    settings: normalizeDocumentSettings(documentKeysOnly(data)),
    boardSettings,
    fileOpen: data.file_open === true,
    hasWelcomeScreenSettings: hasCompleteWelcomeScreen(data.welcome_screen),
    unparsedFrontMatter: block.unparsed ? block.yaml : null,
  };
}

/** The body, settings, per-board settings and open marker of a document text. */
export function readFrontMatter(text: string): FrontMatter {
  return frontMatterFromBlock(splitFrontMatter(documentTextForReading(text)));
}

/** Front-matter keys the reader does not take, which a write of the model leaves out. */
export function ignoredFrontMatterKeys(block: FrontMatterBlock): string[] {
  return Object.keys(block.data).filter(
    (key) => key !== 'file_open' && key !== 'boards' && !DOCUMENT_SETTING_KEYS.has(key),
  );
}

/** The YAML between the fences, without trailing whitespace. */
export function frontMatterToYaml(
  boards: readonly Board[],
  settings: DocumentSettings,
  fileOpen: boolean,
): string {
  const record: RawRecord = { file_open: fileOpen, ...documentSettingsToYaml(settings) };
  const boardEntries = new Map<string, RawRecord>();
  // A later board of the same name replaces the earlier one's settings but keeps its place.
  for (const board of boards) boardEntries.set(board.name, boardSettingsToYaml(board.settings, settings));
  record.boards = boardEntries;
  return stringify(record, { lineWidth: 0, minContentWidth: 0, indent: 2 }).trimEnd();
}
