// The card clipboard in local storage: copied or cut cards, read back as new cards ready to
// insert. Cut cards keep their ids when they are pasted back into the document they left.
import {
  LINK_ID_PATTERN,
  isTintName,
  newRuntimeId,
  parseDueDate,
  parseReferenceTarget,
  relativeDocumentPath,
  resolveReferencePath,
  type BlurMode,
  type Card,
  type CardSyntax,
  type LineComments,
  type TintName,
} from '../document';

export const CARD_CLIPBOARD_KEY = 'kanban_copied_card';
export const CARD_CLIPBOARD_VERSION = 2;

export interface ClipboardCardEntry {
  sourceId: string;
  text: string;
  importance: number;
  dueDate: string | null;
  tags: string[];
  kind: 'card' | 'group';
  groupId: string | null;
  collapsed: boolean;
  contentCollapsed: boolean;
  countView: boolean | null;
  tint: TintName | null;
  blur: BlurMode | null;
  syntax: CardSyntax | null;
  play: boolean | null;
  comment?: string;
  lineComments?: LineComments;
  linkId?: string;
}

export interface CardClipboardRecord {
  version: typeof CARD_CLIPBOARD_VERSION;
  cards: ClipboardCardEntry[];
  /** The key of the document the cards were cut from. */
  cutDocument?: string;
  /** The path of the document the cards came from, so references can be carried over. */
  sourcePath?: string;
}

export interface ClipboardCards {
  cards: Card[];
  /** The cards kept the ids they had before a cut from this document. */
  keepsIds: boolean;
}

export interface ReadClipboardOptions {
  /** The path of the document pasted into, for instance embeds copied from another one. */
  documentPath?: string | null;
  storage?: Storage;
}

const BLURS = new Set<string>(['always', 'focus', 'focus_h1', 'leitner']);
const SYNTAXES = new Set<string>(['markdown', 'fountain', 'raw']);

function defaultStorage(): Storage | null {
  try {
    return typeof localStorage === 'undefined' ? null : localStorage;
  } catch {
    return null;
  }
}

export function cardToClipboardEntry(card: Card): ClipboardCardEntry {
  const entry: ClipboardCardEntry = {
    sourceId: card.id,
    text: card.text,
    importance: card.important,
    dueDate: card.dueDate,
    tags: [...card.tags],
    kind: card.kind,
    groupId: card.groupId,
    collapsed: card.collapsed === true,
    contentCollapsed: card.contentCollapsed === true,
    countView: card.countView ?? null,
    tint: card.tint ?? null,
    blur: card.blur ?? null,
    syntax: card.syntax ?? null,
    play: card.play ?? null,
  };
  if (card.comment !== undefined) entry.comment = card.comment;
  if (card.lineComments) entry.lineComments = { ...card.lineComments };
  if (card.linkId !== undefined) entry.linkId = card.linkId;
  return entry;
}

/** Stores the cards; false when local storage refused the write. */
export function copyCardsToClipboard(
  cards: readonly Card[],
  cutDocument?: string | null,
  options: { sourcePath?: string | null; storage?: Storage } = {},
): boolean {
  const storage = options.storage ?? defaultStorage();
  if (!storage || cards.length === 0) return false;
  const record: CardClipboardRecord = { version: CARD_CLIPBOARD_VERSION, cards: cards.map(cardToClipboardEntry) };
  if (cutDocument) record.cutDocument = cutDocument;
  if (options.sourcePath) record.sourcePath = options.sourcePath;
  try {
    storage.setItem(CARD_CLIPBOARD_KEY, JSON.stringify(record));
    return true;
  } catch {
    return false;
  }
}

interface StoredClipboard {
  entries: Record<string, unknown>[];
  cutDocument: string | null;
  sourcePath: string | null;
}

const isObject = (value: unknown): value is Record<string, unknown> =>
  typeof value === 'object' && value !== null && !Array.isArray(value);

function readStored(storage: Storage | null): StoredClipboard {
  const empty: StoredClipboard = { entries: [], cutDocument: null, sourcePath: null };
  let raw: string | null = null;
  try {
    raw = storage?.getItem(CARD_CLIPBOARD_KEY) ?? null;
  } catch {
    return empty;
  }
  if (!raw) return empty;
  let value: unknown;
  try {
    value = JSON.parse(raw);
  } catch {
    return empty;
  }
  if (!isObject(value)) return empty;
  if (Array.isArray(value.cards)) {
    return {
      entries: value.cards.filter(isObject),
      cutDocument: typeof value.cutDocument === 'string' ? value.cutDocument : null,
      sourcePath: typeof value.sourcePath === 'string' ? value.sourcePath : null,
    };
  }
  // The older form: one card object on its own.
  if (typeof value.text === 'string') return { entries: [value], cutDocument: null, sourcePath: null };
  return empty;
}

export function cardClipboardHasCards(storage: Storage | null = defaultStorage()): boolean {
  return readStored(storage).entries.length > 0;
}

export function clearCardClipboard(storage: Storage | null = defaultStorage()): void {
  try {
    storage?.removeItem(CARD_CLIPBOARD_KEY);
  } catch {
    // Nothing to do: a clipboard that cannot be cleared is only read again.
  }
}

function cleanLineComments(value: unknown): LineComments | undefined {
  if (!isObject(value)) return undefined;
  const out: LineComments = {};
  for (const [key, text] of Object.entries(value)) {
    if (/^\d+$/.test(key) && typeof text === 'string' && text.trim() !== '') out[Number(key)] = text;
  }
  return Object.keys(out).length > 0 ? out : undefined;
}

function importanceOf(value: unknown): number {
  const n = typeof value === 'number' ? value : Number(value);
  return Number.isFinite(n) ? Math.max(0, Math.min(3, Math.round(n))) : 0;
}

function entryToCard(entry: Record<string, unknown>, id: string, keepLinkId: boolean): Card {
  const kind = entry.kind === 'group' ? 'group' : 'card';
  const due = typeof entry.dueDate === 'string' ? parseDueDate(entry.dueDate, 'YYYY-MM-DDTHH:mm:ss') : null;
  const card: Card = {
    id,
    text: typeof entry.text === 'string' ? entry.text : '',
    important: importanceOf(entry.importance ?? entry.important),
    dueDate: due,
    tags: Array.isArray(entry.tags) ? entry.tags.filter((t): t is string => typeof t === 'string' && t !== '') : [],
    kind,
    groupId: null,
  };
  if (kind === 'group' && entry.collapsed === true) card.collapsed = true;
  if (entry.contentCollapsed === true) card.contentCollapsed = true;
  if (isTintName(entry.tint)) card.tint = entry.tint;
  if (typeof entry.blur === 'string' && BLURS.has(entry.blur)) card.blur = entry.blur as BlurMode;
  if (typeof entry.syntax === 'string' && SYNTAXES.has(entry.syntax)) card.syntax = entry.syntax as CardSyntax;
  if (typeof entry.play === 'boolean') card.play = entry.play;
  if (typeof entry.countView === 'boolean') card.countView = entry.countView;
  if (typeof entry.comment === 'string' && entry.comment.trim() !== '') card.comment = entry.comment;
  const lines = cleanLineComments(entry.lineComments);
  if (lines) card.lineComments = lines;
  if (keepLinkId && typeof entry.linkId === 'string' && LINK_ID_PATTERN.test(entry.linkId)) card.linkId = entry.linkId;
  return card;
}

const wholeEmbed = /^!\[((?:\\.|[^\]\\])*)\]\(([^()\s]+)\)$/;

/** A card that is nothing but an instance embed of another document, re-pointed from here. */
function carryInstanceEmbed(text: string, sourcePath: string | null, documentPath: string | null | undefined): string {
  if (!sourcePath || !documentPath || sourcePath === documentPath) return text;
  const m = wholeEmbed.exec(text.trim());
  if (!m) return text;
  const target = parseReferenceTarget(m[2]!);
  if (!target) return text;
  const resolved = resolveReferencePath(target.path, sourcePath);
  const anchor = m[2]!.slice(m[2]!.indexOf('#'));
  return `![${m[1]}](${relativeDocumentPath(documentPath, resolved)}${anchor})`;
}

/**
 * The stored cards as new cards. Ids (and link ids) survive only a cut from this same document
 * whose cards are all gone from it and distinct; otherwise every card gets a fresh id.
 */
export function readCardClipboard(
  documentKey?: string | null,
  existingIds?: Iterable<string>,
  options: ReadClipboardOptions = {},
): ClipboardCards {
  const stored = readStored(options.storage ?? defaultStorage());
  if (stored.entries.length === 0) return { cards: [], keepsIds: false };
  const existing = new Set(existingIds ?? []);
  const sources = stored.entries.map((e) => (typeof e.sourceId === 'string' && e.sourceId !== '' ? e.sourceId : null));
  const keepsIds =
    !!documentKey &&
    stored.cutDocument === documentKey &&
    sources.every((id) => id !== null && !existing.has(id)) &&
    new Set(sources).size === sources.length;

  const cards: Card[] = [];
  let openHead: { source: string; id: string } | null = null;
  for (let i = 0; i < stored.entries.length; i++) {
    const entry = stored.entries[i]!;
    const source = sources[i] ?? null;
    const id = keepsIds && source ? source : newRuntimeId();
    const card = entryToCard(entry, id, keepsIds);
    card.text = carryInstanceEmbed(card.text, stored.sourcePath, options.documentPath);
    if (card.kind === 'group') {
      openHead = source ? { source, id } : null;
    } else {
      const head = typeof entry.groupId === 'string' ? entry.groupId : null;
      // Members follow their copied head; a member without it becomes a card of its own.
      if (head !== null && openHead !== null && openHead.source === head) card.groupId = openHead.id;
      else openHead = null;
    }
    cards.push(card);
  }
  return { cards, keepsIds };
}
