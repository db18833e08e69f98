// The document window's side of a card saved from the play editor: the request is checked against
// the document as it stands now, then applied as one undoable card edit or written into the story
// translation file of its language.
import { linkIdForCard } from '../../document/anchors';
import { parseCardText } from '../../document/cardText';
import type { Card } from '../../document/model';
import { handlePath } from '../../document-handle/handles';
import type { DocumentWindowState } from '../../document-state/state';
import type { DocumentEditAction } from '../../editing/actions';
import { findCard } from '../../editing/draft';
import { translate } from '../../i18n';
import type { FileRevision, SaveOutcome } from '../../bridge';
import type { PlayRequestAnswer } from '../comments/commentUpdate';
import { cardRawSource } from './cardSource';

export type PlayEditorError =
  | 'invalid'
  | 'readOnly'
  | 'included'
  | 'missing'
  | 'conflict'
  | 'save'
  | 'translationUnavailable'
  | 'translationEmpty'
  | 'unavailable';

/** The text of an error code, in the window's language. */
export function playEditorError(code: PlayEditorError): string {
  return translate(`playEditor.errors.${code}`);
}

export interface ChoiceChange {
  key: string;
  base: string;
  text: string;
}

export interface CardUpdateRequest {
  requestId: string;
  cardId: string;
  documentPath: string;
  baseSource: string;
  source: string;
  language: string | null;
  baseOriginalSource?: string;
  choices?: ChoiceChange[];
}

type WindowState = Pick<DocumentWindowState, 'readOnly' | 'documentReadOnly' | 'documentHandle' | 'boards' | 'settings'>;

const isText = (value: unknown): value is string => typeof value === 'string';
const isId = (value: unknown): value is string => typeof value === 'string' && value !== '';

function fields(request: unknown): Partial<Record<keyof CardUpdateRequest, unknown>> {
  return request && typeof request === 'object' ? (request as Record<string, unknown>) : {};
}

function answerOf(requestId: string, code: PlayEditorError | null): PlayRequestAnswer {
  return code === null ? { requestId, ok: true } : { requestId, ok: false, message: playEditorError(code) };
}

const readOnly = (state: WindowState) => state.readOnly || state.documentReadOnly;

// The optional card fields a new source may leave out: absent there means cleared here.
const CLEARED: Partial<Record<keyof Card, undefined>> = {
  metadataGap: undefined, collapsed: undefined, contentCollapsed: undefined, tint: undefined, blur: undefined,
  syntax: undefined, linkId: undefined, countView: undefined, play: undefined, comment: undefined, lineComments: undefined,
};

/** A source edit: one undoable replacement of the card in place, or null with the reason. */
export function handleSourceUpdate(state: WindowState, request: unknown): { answer: PlayRequestAnswer; action: DocumentEditAction | null } {
  const r = fields(request);
  const requestId = isText(r.requestId) ? r.requestId : '';
  const refuse = (code: PlayEditorError) => ({ answer: answerOf(requestId, code), action: null });
  if (!isId(r.requestId) || !isId(r.cardId) || !isText(r.baseSource) || !isText(r.source)) return refuse('invalid');
  if (readOnly(state)) return refuse('readOnly');
  if (r.documentPath !== handlePath(state.documentHandle)) return refuse('included');
  const found = findCard(state.boards, r.cardId);
  if (!found) return refuse('missing');
  const namespace = state.settings.playMode.namespace;
  if (cardRawSource(found.card, namespace) !== r.baseSource) return refuse('conflict');
  if (r.source === r.baseSource) return { answer: answerOf(requestId, null), action: null };
  const { kind: _kind, groupId: _group, ...parsed } = parseCardText(r.source, state.settings.dateTimeFormat, namespace);
  return {
    answer: answerOf(requestId, null),
    action: {
      type: 'EDIT_ITEM',
      boardIndex: found.boardIndex,
      columnIndex: found.columnIndex,
      itemIndex: found.itemIndex,
      item: { ...CLEARED, ...parsed },
    },
  };
}

export interface TranslationFile {
  doc: unknown;
  revision: FileRevision | null;
  /** The file's path, to write it back. */
  path: string;
}

/** The story translation files of a document (the translation folder and its files). */
export interface StoryTranslationFiles {
  /** The document's translation folder, or null when it has none. */
  folder(documentPath: string): string | null;
  read(documentPath: string, language: string): Promise<TranslationFile | null>;
  writeIfUnmodified(path: string, revision: FileRevision, content: string): Promise<SaveOutcome>;
}

export interface TranslationSaveContext {
  /** The window's state now: read again after the file was read. */
  current(): WindowState;
  files: StoryTranslationFiles;
  now?: () => Date;
  /** Told the file's new contents when the write succeeded. */
  onWritten?(language: string, doc: unknown): void;
}

type Entry = { status?: unknown; translation?: unknown; choices?: Record<string, { status?: unknown; translation?: unknown }> };

function objectAt(record: unknown, key: string): Record<string, unknown> | null {
  if (!record || typeof record !== 'object' || !Object.prototype.hasOwnProperty.call(record, key)) return null;
  const value = (record as Record<string, unknown>)[key];
  return value && typeof value === 'object' && !Array.isArray(value) ? (value as Record<string, unknown>) : null;
}

function validChoices(value: unknown): ChoiceChange[] | null {
  if (value === undefined) return [];
  if (!Array.isArray(value)) return null;
  const keys = new Set<string>();
  for (const c of value) {
    if (!c || typeof c !== 'object' || !isText(c.key) || !isText(c.base) || !isText(c.text) || keys.has(c.key)) return null;
    keys.add(c.key);
  }
  return value as ChoiceChange[];
}

/** The checks made before and again after the file is read. */
function translationChecks(state: WindowState, r: Partial<Record<keyof CardUpdateRequest, unknown>>): PlayEditorError | Card {
  if (readOnly(state)) return 'readOnly';
  if (r.documentPath !== handlePath(state.documentHandle)) return 'included';
  if (!isText(r.language) || !state.settings.documentTranslation.targetLanguages.includes(r.language)) return 'translationUnavailable';
  const found = isId(r.cardId) ? findCard(state.boards, r.cardId) : null;
  if (!found) return 'missing';
  if (cardRawSource(found.card, state.settings.playMode.namespace) !== r.baseOriginalSource) return 'conflict';
  return found.card;
}

export async function handleTranslationUpdate(request: unknown, ctx: TranslationSaveContext): Promise<PlayRequestAnswer> {
  const r = fields(request);
  const requestId = isText(r.requestId) ? r.requestId : '';
  const refuse = (code: PlayEditorError) => answerOf(requestId, code);
  try {
    const first = translationChecks(ctx.current(), r);
    if (typeof first === 'string') return refuse(first);
    if (!isId(r.requestId) || !isId(r.cardId) || !isText(r.baseSource) || !isText(r.source) || !isText(r.baseOriginalSource)) return refuse('invalid');
    if (r.source.trim() === '') return refuse('translationEmpty');
    const choices = validChoices(r.choices);
    if (choices === null) return refuse('invalid');
    if (choices.some((c) => c.text.trim() === '')) return refuse('translationEmpty');
    const documentPath = r.documentPath as string;
    const language = r.language as string;
    if (first.linkId === undefined || ctx.files.folder(documentPath) === null) return refuse('unavailable');

    const file = await ctx.files.read(documentPath, language);
    const stored = file?.doc && typeof file.doc === 'object' ? (file.doc as Record<string, unknown>) : null;
    if (!file || file.revision === null || stored?.targetLanguage !== language) return refuse('unavailable');
    const linkId = linkIdForCard(first);
    const entry = objectAt(objectAt(file.doc, 'cards'), linkId) as Entry | null;
    if (!entry || entry.status === 'removed' || !isText(entry.translation)) return refuse('unavailable');
    if (entry.translation !== r.baseSource) return refuse('conflict');
    for (const change of choices) {
      const caption = objectAt(entry.choices, change.key);
      if (!caption || caption.status === 'removed' || !isText(caption.translation)) return refuse('unavailable');
      if (caption.translation !== change.base) return refuse('conflict');
    }

    const again = translationChecks(ctx.current(), r);
    if (typeof again === 'string') return refuse(again);
    const cards = stored.cards as Record<string, Entry>;
    const nextChoices = { ...(entry.choices ?? {}) };
    for (const change of choices) nextChoices[change.key] = { ...nextChoices[change.key], translation: change.text };
    const nextEntry: Entry = { ...entry, translation: r.source, ...(entry.choices || choices.length ? { choices: nextChoices } : {}) };
    const next = { ...stored, updatedAt: (ctx.now?.() ?? new Date()).toISOString(), cards: { ...cards, [linkId]: nextEntry } };
    const outcome = await ctx.files.writeIfUnmodified(file.path, file.revision, `${JSON.stringify(next, null, 2)}\n`);
    if (outcome.status === 'conflict') return refuse('conflict');
    if (outcome.status !== 'saved') return refuse('save');
    ctx.onWritten?.(language, next);
    return answerOf(requestId, null);
  } catch {
    return refuse('save');
  }
}
