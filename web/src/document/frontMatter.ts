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
}

export interface FrontMatterBlock {
  /** The YAML between the fences, or null when the text has no readable front matter. */
  yaml: string | null;
  data: RawRecord;
  body: string;
  /** Number of lines before the body begins. */
  bodyLineOffset: number;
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

/** Splits the block from the body; `text` must already have LF line ends. */
export function splitFrontMatter(text: string): FrontMatterBlock {
  const none: FrontMatterBlock = { yaml: null, data: emptyRecord(), body: text, bodyLineOffset: 0 };
  if (!text.startsWith('---\n')) return none;
  const close = text.indexOf('\n---\n', 4);
  if (close === -1) return none;
  const yaml = text.slice(4, close);
  let data: unknown;
  try {
    // Repeated keys in a hand-edited block should not cost the writer every setting.
    const doc = parseDocument(yaml, { uniqueKeys: false, prettyErrors: false });
    if (doc.errors.length > 0) return none;
    data = toPlain(doc.toJS({ mapAsMap: true, maxAliasCount: 100 }));
  } catch {
    return none;
  }
  const bodyStart = close + 5;
  return {
    yaml,
    data: isRecord(data) ? data : emptyRecord(),
    body: text.slice(bodyStart),
    bodyLineOffset: countLines(text.slice(0, bodyStart)),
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
  };
}

/** The body, settings, per-board settings and open marker of a document text. */
export function readFrontMatter(text: string): FrontMatter {
  return frontMatterFromBlock(splitFrontMatter(text.replace(/\r\n/g, '\n')));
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
