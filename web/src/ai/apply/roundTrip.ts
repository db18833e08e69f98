// Whether a document survives a save and reopen unchanged, and the text naming what would not.
import { parseBoardDocument, serializeBoardDocument, type Board, type Card, type Column, type DocumentSettings } from '../../document';

export type RoundTripDifference =
  | 'boardCount' | 'boardName' | 'columnCount' | 'columnName' | 'columnProperties' | 'itemCount' | 'itemKind'
  | 'itemText' | 'itemTags' | 'itemMetadata' | 'itemGroup';

export interface RoundTripMismatch {
  difference: RoundTripDifference;
  place: string;
}

export class AiIntegrityError extends Error {
  constructor(readonly mismatch: RoundTripMismatch) {
    super('ai.feedback.notPersistable');
    this.name = 'AiIntegrityError';
  }
}

export function itemTitle(card: Card, position: number): string {
  const line = card.text.split('\n').map((l) => l.trim()).find((l) => l !== '');
  if (!line) return `#${position + 1}`;
  return line.length > 40 ? `${line.slice(0, 39)}…` : line;
}

function columnProperties(c: Column): string {
  return JSON.stringify([c.isArchive, c.tint ?? null, c.countView ?? null, c.play ?? null]);
}

function metadata(card: Card): string {
  const comments = Object.entries(card.lineComments ?? {})
    .map(([line, text]) => [Number(line), text] as const)
    .sort((a, b) => a[0] - b[0]);
  return JSON.stringify([
    card.important || 0, card.dueDate ?? null, card.tint ?? null, card.blur ?? null, card.syntax ?? null,
    card.contentCollapsed === true, card.kind === 'group' && card.collapsed === true, card.countView ?? null,
    card.play ?? null, card.comment ?? null, comments, card.linkId ?? null,
  ]);
}

function groupIndex(column: Column, card: Card): number {
  return card.groupId === null ? -1 : column.items.findIndex((c) => c.id === card.groupId);
}

function compareItems(place: string, written: Column, read: Column): RoundTripMismatch | null {
  for (let k = 0; k < written.items.length; k++) {
    const a = written.items[k]!;
    const b = read.items[k]!;
    const at = `${place} › ${itemTitle(a, k)}`;
    if (a.kind !== b.kind) return { difference: 'itemKind', place: at };
    if (a.text !== b.text) return { difference: 'itemText', place: at };
    if (a.tags.length !== b.tags.length || a.tags.some((t, i) => t !== b.tags[i])) return { difference: 'itemTags', place: at };
    if (metadata(a) !== metadata(b)) return { difference: 'itemMetadata', place: at };
    if (groupIndex(written, a) !== groupIndex(read, b)) return { difference: 'itemGroup', place: at };
  }
  return null;
}

export function checkRoundTrip(boards: readonly Board[], settings: DocumentSettings, fileOpen: boolean): RoundTripMismatch | null {
  const back = parseBoardDocument(serializeBoardDocument(boards, settings, fileOpen)).boards;
  for (let i = 0; i < boards.length; i++) {
    const board = boards[i]!;
    const other = back[i];
    if (!other) return { difference: 'boardCount', place: board.name };
    if (board.name !== other.name) return { difference: 'boardName', place: board.name };
    if (board.columns.length !== other.columns.length) return { difference: 'columnCount', place: board.name };
    for (let j = 0; j < board.columns.length; j++) {
      const column = board.columns[j]!;
      const read = other.columns[j]!;
      const place = `${board.name} › ${column.name}`;
      if (column.name !== read.name) return { difference: 'columnName', place };
      if (columnProperties(column) !== columnProperties(read)) return { difference: 'columnProperties', place };
      if (column.items.length !== read.items.length) return { difference: 'itemCount', place };
      const mismatch = compareItems(place, column, read);
      if (mismatch) return mismatch;
    }
  }
  if (back.length > boards.length) return { difference: 'boardCount', place: back[boards.length]!.name };
  return null;
}

export function assertPersistable(boards: readonly Board[], settings: DocumentSettings, fileOpen: boolean): void {
  const mismatch = checkRoundTrip(boards, settings, fileOpen);
  if (mismatch) throw new AiIntegrityError(mismatch);
}

const DIFFERENCES: ReadonlySet<string> = new Set<RoundTripDifference>([
  'boardCount', 'boardName', 'columnCount', 'columnName', 'columnProperties', 'itemCount', 'itemKind', 'itemText',
  'itemTags', 'itemMetadata', 'itemGroup',
]);

export type Translate = (key: string, values?: Record<string, unknown>) => string;

export function notPersistableText(t: Translate, key: string, mismatch: RoundTripMismatch | null | undefined): string {
  const difference = mismatch && DIFFERENCES.has(mismatch.difference) ? mismatch.difference : 'unknown';
  const what = t(`ai.feedback.roundTrip.${difference}`);
  const place = mismatch?.place ? mismatch.place : '—';
  return t(key, { what, place });
}
