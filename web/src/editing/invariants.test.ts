// Random sequences of editing actions keep every invariant of the document after each step.
import fc from 'fast-check';
import { describe, expect, it } from 'vitest';
import { parseBoardDocument, type Board, type BoardDocument, type Card } from '../document';
import { assetRelativePath } from '../card-content/mediaPaths';
import { rawMediaReferences } from '../card-content/mediaReferences';
import type { DocumentEditAction, OutlineEntry } from './actions';
import { applyDocumentAction } from './applyDocumentAction';
import { columnEntries } from './columnSettings';
import { normalizeItems } from './groups';
import { asFile } from './testDocuments';

const DOCUMENT_PATH = '/stories/tale.md';

const FIXTURE = `---
boards:
  Act One:
    archive_column: Archive
    done_column: Done
    column_width:
      default: normal
      columns:
        0: wide
        2: narrow
    export_columns:
      Ideas: false
    card_syntax_columns:
      Notes: raw
  Act Two:
    archive_column: Archive
    column_count_modes:
      Draft: words
---

# Act One

## Ideas

* An opening ![[cover.png]]
* ::group Market day
    * Stalls ![[./maps/town.png]] ::#id/scene_a1
    * Thief ::#choice/"k1"/"scene_a1"/"Old title"/title
* Loose end ::!! ::2024-05-01

## Notes

* A note

## Done

* Finished ::#id/scene_b2 ::#from/scene_a1

## Archive

# Act Two

## Draft

* Rain ![[./boards/board-act-one/rain.png]]
* ::group Storm
    * Thunder

## Archive
`;

function deepFreeze<T>(value: T): T {
  if (typeof value === 'object' && value !== null && !Object.isFrozen(value)) {
    Object.freeze(value);
    for (const v of Object.values(value)) deepFreeze(v);
  }
  return value;
}

const seed = fc.record({
  kind: fc.nat(43),
  a: fc.nat(50),
  b: fc.nat(50),
  c: fc.nat(50),
  d: fc.nat(50),
  flag: fc.boolean(),
  pick: fc.array(fc.nat(50), { minLength: 1, maxLength: 3 }),
});
type Seed = typeof seed extends fc.Arbitrary<infer T> ? T : never;

let fresh = 0;

/** Turns a seed into an action on the current document (positions taken modulo what exists). */
function actionFor(doc: BoardDocument, s: Seed): DocumentEditAction {
  const boards = doc.boards;
  const b = s.a % Math.max(1, boards.length);
  const board = boards[b];
  const columns = board?.columns ?? [];
  // Card actions mostly address columns that hold cards, and group actions groups or members.
  const filled = columns.map((col, k) => (col.items.length > 0 ? k : -1)).filter((k) => k !== -1);
  const c = s.kind >= 12 && s.kind <= 36 && filled.length > 0 && s.flag !== (s.d % 3 === 0) ? filled[s.b % filled.length]! : s.b % Math.max(1, columns.length);
  const items = columns[c]?.items ?? [];
  const grouped = items.map((x, k) => ((s.kind === 21 || s.kind === 30 ? x.groupId : x.kind === 'group') ? k : -1)).filter((k) => k !== -1);
  const i = [21, 29, 30, 31, 32].includes(s.kind) && grouped.length > 0 ? grouped[s.c % grouped.length]! : s.c % Math.max(1, items.length);
  const b2 = s.d % Math.max(1, boards.length);
  const c2 = s.c % Math.max(1, boards[b2]?.columns.length ?? 1);
  const ids = s.pick.map((n) => items[n % Math.max(1, items.length)]?.id ?? 'none');
  const pos = { boardIndex: b, columnIndex: c, itemIndex: i };
  const name = () => `Name ${++fresh}`;
  const cardEntry = (card: Card | undefined, column = columns[c]): OutlineEntry => ({
    kind: card?.kind === 'group' ? 'group' : 'card', boardId: board?.id ?? '', columnId: column?.id ?? '', itemId: card?.id ?? '',
  });
  switch (s.kind) {
    case 0: return { type: 'ADD_BOARD', name: name() };
    case 1: return { type: 'DUPLICATE_BOARD', index: b };
    case 2: return { type: 'RENAME_BOARD', index: b, name: name(), keepAssetFolder: true };
    case 3: return boards.length > 1 ? { type: 'DELETE_BOARD', index: b } : { type: 'SORT_BOARDS_ALPHA' };
    case 4: return { type: 'REORDER_BOARDS', fromIndex: b, toIndex: b2 };
    case 5: return { type: 'ADD_COLUMN', boardIndex: b, name: s.flag ? `${name()} ::teal` : name(), insertIndex: s.flag ? s.c % 4 : undefined };
    case 6: return { type: 'RENAME_COLUMN', boardIndex: b, columnIndex: c, name: name() };
    case 7: return { type: 'DELETE_COLUMN', boardIndex: b, columnIndex: c };
    case 8: return { type: 'DUPLICATE_COLUMN', boardIndex: b, columnIndex: c, position: s.flag ? 'left' : 'right' };
    case 9: {
      const source = columns[c];
      if (!source) return { type: 'SORT_BOARDS_ALPHA' };
      return {
        type: 'PASTE_COLUMN', boardIndex: b2, column: source, insertIndex: s.d % 4, sourceBoardId: board!.id,
        cutSource: s.flag ? { boardId: board!.id, columnId: source.id } : null,
      };
    }
    case 10: return { type: 'REORDER_COLUMNS', boardIndex: b, fromIndex: c, toIndex: s.d % Math.max(1, columns.length) };
    case 11: return { type: 'SET_COLUMN_WIDTH_OVERRIDE', boardIndex: b, columnIndex: c, preset: s.flag ? 'wide' : 'normal' };
    case 12: return { type: 'ADD_ITEM', boardIndex: b, columnIndex: c, text: `Card ${++fresh}${s.flag ? ' ![[pic.png]]' : ''}`, position: s.flag ? 'top' : 'end' };
    case 13: return { type: 'EDIT_ITEM', ...pos, item: { text: `Edited ${++fresh}`, important: s.d % 4 } };
    case 14: return { type: 'SPLIT_ITEM', ...pos, currentItem: { text: 'First half' }, insertedItem: { text: 'Second half' }, insertedItemId: `split-${++fresh}` };
    case 15: return { type: 'MERGE_SELECTED_ITEMS', boardIndex: b, columnIndex: c, itemIds: ids };
    case 16: return { type: 'DELETE_ITEM', ...pos };
    case 17: return { type: 'BATCH_DELETE_ITEMS', boardIndex: b, columnIndex: c, itemIds: ids };
    case 18: return { type: 'MOVE_ITEM', fromBoard: b, fromColumn: c, fromIndex: i, toBoard: b2, toColumn: c2, toIndex: s.d % 5 };
    case 19: return { type: 'DUPLICATE_ITEM', fromBoard: b, fromColumn: c, fromIndex: i, toBoard: b2, toColumn: c2, toIndex: s.d % 5 };
    case 20: return { type: 'REORDER_ITEMS', boardIndex: b, columnIndex: c, fromIndex: i, toIndex: s.d % Math.max(1, items.length) };
    case 21: return { type: 'MOVE_GROUPED_CHILD_OUT_OF_GROUP', ...pos, direction: s.flag ? 'up' : 'down' };
    case 22: return { type: 'BATCH_MOVE_ITEMS', boardIndex: b, fromColumnIndex: c, toColumnIndex: s.d % Math.max(1, columns.length), itemIds: ids, toItemIndex: s.flag ? 0 : null };
    case 23: return { type: 'BATCH_DUPLICATE_ITEMS', boardIndex: b, columnIndex: c, itemIds: ids };
    case 24: return { type: 'MOVE_SELECTED_BLOCKS_IN_COLUMN', boardIndex: b, columnIndex: c, itemIds: ids, direction: s.flag ? 'up' : 'down' };
    case 25: return { type: 'NEST_ITEMS_INTO_CARD', boardIndex: b, fromColumnIndex: c, targetItemId: ids[0]!, itemIds: ids.slice(1) };
    case 26: return { type: 'PASTE_CARDS', boardIndex: b2, columnIndex: c2, itemIndex: s.d % 4, items: items.slice(0, 2) };
    case 27: return { type: 'CREATE_GROUP', ...pos };
    case 28: return { type: 'GROUP_SELECTED_ITEMS', boardIndex: b, columnIndex: c, itemIds: ids };
    case 29: return { type: 'ADD_ITEM_TO_GROUP', ...pos, itemIndex: s.d % Math.max(1, items.length), groupIndex: i };
    case 30: return { type: 'REMOVE_ITEM_FROM_GROUP', ...pos };
    case 31: return { type: 'UNGROUP_ITEM', ...pos };
    case 32: return { type: 'TOGGLE_GROUP_COLLAPSE', groupId: items[i]?.id ?? 'none' };
    case 33: return { type: 'ARCHIVE_ITEM', ...pos };
    case 34: return { type: 'BATCH_ARCHIVE_ITEMS', boardIndex: b, columnIndex: c, itemIds: ids };
    case 35: return { type: 'ARCHIVE_VISIBLE_DONE', boardIndex: b, itemIds: board?.columns.flatMap((col) => col.items.map((x) => x.id)) ?? [] };
    case 36: return s.flag ? { type: 'CLEAR_ARCHIVE', boardIndex: b } : { type: 'SORT_BOARD_ITEMS', boardIndex: b };
    case 37: {
      const targetBoard = boards[b2];
      const targetColumn = targetBoard?.columns[c2];
      const target: OutlineEntry = s.flag && targetColumn?.items[0]
        ? { ...cardEntry(targetColumn.items[0], targetColumn), boardId: targetBoard!.id }
        : { kind: 'column', boardId: targetBoard?.id ?? '', columnId: targetColumn?.id ?? '' };
      return {
        type: 'MOVE_OUTLINE', expectedBoards: doc.boards, expectedSettings: doc.settings,
        request: { sources: [cardEntry(items[i])], target, placement: target.kind === 'column' ? 'inside' : s.d % 2 ? 'before' : 'after' },
      };
    }
    case 38: {
      const target = boards[b2]?.columns[c2];
      return {
        type: 'MOVE_OUTLINE', expectedBoards: doc.boards, expectedSettings: doc.settings,
        request: {
          sources: [{ kind: 'column', boardId: board?.id ?? '', columnId: columns[c]?.id ?? '' }],
          target: { kind: 'column', boardId: boards[b2]?.id ?? '', columnId: target?.id ?? '' },
          placement: s.flag ? 'before' : 'after',
        },
      };
    }
    case 39: {
      const direction = (['up', 'down', 'left', 'right'] as const)[s.d % 4]!;
      const sources = s.flag ? [cardEntry(items[i])] : [{ kind: 'column' as const, boardId: board?.id ?? '', columnId: columns[c]?.id ?? '' }];
      return { type: 'OUTLINE_KEYBOARD', expectedBoards: doc.boards, expectedSettings: doc.settings, request: { sources, direction, duplicate: s.d % 3 === 0 } };
    }
    case 40: return { type: 'DELETE_OUTLINE', expectedBoards: doc.boards, expectedSettings: doc.settings, sources: [cardEntry(items[i])] };
    case 41: return {
      type: 'APPLY_MAP_ACTIONS', expectedBoards: doc.boards,
      actions: [
        { type: 'ADD_COLUMN', boardIndex: b, name: name() },
        { type: 'MOVE_ITEM', fromBoard: b, fromColumn: c, fromIndex: i, toBoard: b2, toColumn: c2, toIndex: 0 },
      ],
    };
    case 42: return { type: 'SET_ITEM_COMMENT', cardId: ids[0]!, comment: s.flag ? `Note ${++fresh}` : '', lineIndex: s.flag ? 0 : null };
    default: return { type: 'SORT_COLUMN_ITEMS', boardIndex: b, columnIndex: c };
  }
}

function allIds(doc: BoardDocument): string[] {
  return doc.boards.flatMap((b) => [b.id, ...b.columns.flatMap((c) => [c.id, ...c.items.map((x) => x.id)])]);
}

/** Asset paths of each card's media, by card id, as the card's board resolves them. */
function mediaTargets(doc: BoardDocument): Map<string, string[]> {
  const out = new Map<string, string[]>();
  for (const board of doc.boards) for (const column of board.columns) for (const card of column.items) {
    out.set(card.id, rawMediaReferences(card.text).map((ref) => assetRelativePath(DOCUMENT_PATH, board.name, ref)));
  }
  return out;
}

function columnsById(doc: BoardDocument): Map<string, { board: Board; name: string }> {
  const out = new Map<string, { board: Board; name: string }>();
  for (const board of doc.boards) for (const column of board.columns) out.set(column.id, { board, name: column.name });
  return out;
}

/** Structure as the file gives it back: names, roles, texts and group runs. */
function shape(doc: BoardDocument) {
  return doc.boards.map((b) => ({
    name: b.name,
    columns: b.columns.map((c) => ({ name: c.name, archive: c.isArchive, cards: c.items.map((x) => `${x.kind}:${x.groupId ? 'm' : ''}:${x.text}`) })),
  }));
}

function checkInvariants(before: BoardDocument, after: BoardDocument, action: DocumentEditAction) {
  expect(new Set(allIds(after)).size).toBe(allIds(after).length);
  const boardNames = after.boards.map((b) => b.name);
  expect(new Set(boardNames).size).toBe(boardNames.length);
  for (const board of after.boards) {
    const archives = board.columns.filter((c) => c.isArchive);
    expect(archives.length).toBe(board.columns.length > 0 ? 1 : 0);
    if (archives.length === 1) {
      expect(board.columns[board.columns.length - 1]!.isArchive).toBe(true);
      expect(board.settings.archiveColumnName).toBe(archives[0]!.name);
    }
    const names = board.columns.map((c) => c.name);
    expect(new Set(names).size).toBe(names.length);
    for (const column of board.columns) {
      // Flat, contiguous groups: normalising changes nothing, and no member heads a group.
      expect(normalizeItems(column.items)).toBe(column.items);
    }
    for (const key of ['exportColumns', 'cardSyntaxColumns', 'columnCountModes'] as const) {
      for (const name of Object.keys(board.settings[key])) expect(names).toContain(name);
    }
    for (const role of [board.settings.doneColumnName, board.settings.refColumnName]) {
      if (role !== null) expect(names).toContain(role);
    }
    for (const key of Object.keys(board.settings.columnWidth.columns)) expect(Number(key)).toBeLessThan(board.columns.length);
  }
  // Settings keyed by column and width overrides stay with their column, also across boards.
  const was = columnsById(before);
  const now = columnsById(after);
  const widthAction = /WIDTH/.test(action.type);
  for (const [id, place] of now) {
    const old = was.get(id);
    if (!old) continue;
    expect(columnEntries(place.board.settings, place.name)).toEqual(columnEntries(old.board.settings, old.name));
    if (!widthAction) {
      const width = (doc: Board, columnId: string) => doc.settings.columnWidth.columns[doc.columns.findIndex((c) => c.id === columnId)];
      expect(width(place.board, id)).toEqual(width(old.board, id));
    }
  }
  // A card that kept its id and its text keeps naming the same media files, whatever board it is on.
  const mediaBefore = mediaTargets(before);
  for (const [id, targets] of mediaTargets(after)) {
    const old = mediaBefore.get(id);
    if (old && old.length === targets.length) expect(targets).toEqual(old);
  }
  // The file written from the document reads back as the same document.
  expect(shape(parseBoardDocument(asFile(after)))).toEqual(shape(after));
}

describe('editing actions keep the document invariants', () => {
  it('after every step of a random sequence', () => {
    const start = deepFreeze(parseBoardDocument(FIXTURE));
    fc.assert(
      fc.property(fc.array(seed, { minLength: 1, maxLength: 14 }), (seeds) => {
        let doc = start;
        for (const s of seeds) {
          const action = actionFor(doc, s);
          const result = applyDocumentAction(doc, action, { documentPath: DOCUMENT_PATH });
          if (!result.applied) {
            expect(result.document).toBe(doc);
            continue;
          }
          checkInvariants(doc, result.document, action);
          doc = deepFreeze(result.document);
        }
      }),
      { numRuns: 60 },
    );
    // A ceiling for slow machines, not a timing goal.
  }, 30000);
});
