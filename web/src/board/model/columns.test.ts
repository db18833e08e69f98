import { describe, expect, it } from 'vitest';
import { createDefaultDocumentSettings, type Board, type BoardDocument } from '../../document';
import { applyDocumentAction, type DocumentEditAction } from '../../editing';
import { COLUMN_CLIPBOARD_KEY, readColumnClipboard, writeColumnClipboard } from './columnClipboard';
import { planColumnCommand, type ColumnCommandContext } from './columnCommands';
import { columnLimit, doneColumnIndex, nextWidthPreset, presetForWidth } from './columnFacts';
import { planColumnRename, renameFieldText } from './columnRename';
import { boardOf, columnOf } from './testBoards';
import { DEFAULT_ICON_COLORS, iconColorForBackground, readToolbarIconColors, toolbarIconColor } from './toolbarIconColors';

function memoryStorage(): Storage {
  const map = new Map<string, string>();
  return {
    get length() {
      return map.size;
    },
    clear: () => map.clear(),
    getItem: (k) => map.get(k) ?? null,
    key: (i) => [...map.keys()][i] ?? null,
    removeItem: (k) => void map.delete(k),
    setItem: (k, v) => void map.set(k, String(v)),
  };
}

describe('column facts', () => {
  it.each([
    ['Draft [5]', { kind: 'soft', count: 5 }],
    ['Draft {3}', { kind: 'hard', count: 3 }],
    ['Draft { 3 }  ', { kind: 'hard', count: 3 }],
    ['Draft [0]', null],
    ['Draft [3}', null],
    ['Draft [x]', null],
    ['[4] first', null],
  ])('the limit of %j', (name, limit) => {
    expect(columnLimit(name)).toEqual(limit);
  });

  it.each([
    ['very_narrow', 'narrow'],
    ['wide', 'full_width'],
    ['full_width', 'very_narrow'],
    [100, 'narrow'],
    [300, 'wide'],
    [900, 'full_width'],
  ] as const)('the width after %j is %s', (current, next) => {
    expect(nextWidthPreset(current)).toBe(next);
  });

  it.each([
    [108, 'very_narrow'],
    [109, 'narrow'],
    [216, 'narrow'],
    [432, 'normal'],
    [433, 'wide'],
  ] as const)('a custom width of %d px reads as %s', (px, preset) => {
    expect(presetForWidth(px)).toBe(preset);
  });

  it('the done column is the named one, else the last ordinary one that is not the reference', () => {
    const board = boardOf('b', [columnOf('a', []), columnOf('ref', []), columnOf('arch', [], { isArchive: true })]);
    board.settings.doneColumnName = null;
    board.settings.refColumnName = 'REF';
    expect(doneColumnIndex(board)).toBe(0);
    board.settings.doneColumnName = ' ref ';
    expect(doneColumnIndex(board)).toBe(1);
  });
});

describe('renaming a column', () => {
  const column = { name: 'Ideas', tint: null, countView: undefined, play: undefined };
  it.each([
    { text: 'Scenes ::play ::no_count_view', heading: 'Scenes ::play ::no_count_view', name: 'Scenes', playChanged: true },
    { text: 'Scenes ::unknown', heading: 'Scenes ::unknown', name: 'Scenes ::unknown', playChanged: false },
    { text: 'Ideas', heading: null, name: 'Ideas', playChanged: false },
    { text: '   ', heading: null, name: 'Ideas', playChanged: false },
    { text: 'Ideas ::blue', heading: 'Ideas ::blue', name: 'Ideas', playChanged: false },
  ])('$text', ({ text, heading, name, playChanged }) => {
    expect(planColumnRename(column, text)).toEqual({ heading, name, playChanged });
  });

  it('shows the flags as tokens in the field', () => {
    expect(renameFieldText({ name: 'Act', countView: false, play: true })).toBe('Act ::no_count_view ::play');
  });
});

describe('the column clipboard', () => {
  it('keeps a deep copy and refuses archive columns', () => {
    const store = memoryStorage();
    const column = columnOf('c', ['a']);
    expect(writeColumnClipboard(column, 'cut', { boardId: 'b', width: 'wide' }, store)).toBe(true);
    column.items[0]!.text = 'changed later';
    expect(readColumnClipboard(store)?.column.items[0]!.text).toBe('text of a');
    expect(writeColumnClipboard(columnOf('x', [], { isArchive: true }), 'copy', { boardId: 'b', width: null }, store)).toBe(false);
  });

  it.each([
    ['not JSON', '{'],
    ['another version', JSON.stringify({ version: 2, mode: 'copy', sourceBoardId: 'b', sourceColumnId: 'c', column: { id: 'c', name: 'C', items: [] } })],
    ['an archive column', JSON.stringify({ version: 1, mode: 'copy', sourceBoardId: 'b', sourceColumnId: 'c', column: { id: 'c', name: 'C', items: [], isArchive: true } })],
    ['no item list', JSON.stringify({ version: 1, mode: 'copy', sourceBoardId: 'b', sourceColumnId: 'c', column: { id: 'c', name: 'C' } })],
  ])('ignores %s', (_name, raw) => {
    const store = memoryStorage();
    store.setItem(COLUMN_CLIPBOARD_KEY, raw);
    expect(readColumnClipboard(store)).toBeNull();
  });
});

describe('column commands', () => {
  function context(board: Board, columnIndex: number, extra: Partial<ColumnCommandContext> = {}): ColumnCommandContext {
    return {
      board,
      boardIndex: 0,
      columnIndex,
      locked: false,
      columnClipboard: null,
      cardClipboardCount: () => 0,
      pasteCards: () => null,
      newColumnName: 'New Column',
      copyName: (name) => `${name} copy`,
      ...extra,
    };
  }
  function apply(board: Board, effects: ReturnType<typeof planColumnCommand>): Board {
    let document: BoardDocument = { boards: [board], settings: createDefaultDocumentSettings(), fileOpen: false, hasWelcomeScreenSettings: true };
    for (const effect of effects) {
      if (effect.kind !== 'dispatch') continue;
      const result = applyDocumentAction(document, effect.action as DocumentEditAction);
      expect(result.applied).toBe(true);
      document = result.document;
    }
    return document.boards[0]!;
  }
  const names = (board: Board) => board.columns.map((c) => c.name);
  const board = () => boardOf('b', [columnOf('a', ['x']), columnOf('b', []), columnOf('c', []), columnOf('arch', [], { isArchive: true })]);

  it('a cut column pasted to the right of a later column moves there', () => {
    const b = board();
    const store = memoryStorage();
    writeColumnClipboard(b.columns[0]!, 'cut', { boardId: b.id, width: null }, store);
    const effects = planColumnCommand(context(b, 2, { columnClipboard: readColumnClipboard(store) }), 'pasteRight');
    expect(effects.map((e) => e.kind)).toEqual(['dispatch', 'toast', 'clearColumnClipboard']);
    expect(names(apply(b, effects))).toEqual(['B', 'C', 'A', 'ARCH']);
  });

  it('a copied column whose name exists is pasted with " 2"', () => {
    const b = board();
    const store = memoryStorage();
    writeColumnClipboard(b.columns[0]!, 'copy', { boardId: b.id, width: null }, store);
    const after = apply(b, planColumnCommand(context(b, 1, { columnClipboard: readColumnClipboard(store) }), 'pasteLeft'));
    expect(names(after)).toEqual(['A', 'A 2', 'B', 'C', 'ARCH']);
  });

  it.each([
    ['moveLeft', 2, ['A', 'C', 'B', 'ARCH']],
    ['moveFirst', 2, ['C', 'A', 'B', 'ARCH']],
    ['moveLast', 0, ['B', 'C', 'A', 'ARCH']],
    ['duplicateRight', 0, ['A', 'A copy', 'B', 'C', 'ARCH']],
    ['addLeft', 1, ['A', 'New Column', 'B', 'C', 'ARCH']],
  ] as const)('%s on column %d', (command, index, expected) => {
    const b = board();
    expect(names(apply(b, planColumnCommand(context(b, index), command)))).toEqual(expected);
  });

  it('moving first lands just after the reference column', () => {
    const b = board();
    b.settings.refColumnName = 'A';
    expect(names(apply(b, planColumnCommand(context(b, 2), 'moveFirst')))).toEqual(['A', 'C', 'B', 'ARCH']);
  });

  it('asks before deleting, and refuses everything but copy while locked or on the archive', () => {
    const b = board();
    expect(planColumnCommand(context(b, 0), 'delete')).toMatchObject([{ kind: 'confirm', confirmation: { kind: 'delete-column', count: 1 } }]);
    expect(planColumnCommand(context(b, 1), 'delete')).toMatchObject([{ kind: 'confirm', confirmation: { kind: 'delete-empty-column' } }]);
    expect(planColumnCommand(context(b, 0, { locked: true }), 'delete')).toEqual([]);
    expect(planColumnCommand(context(b, 0, { locked: true }), 'copy').map((e) => e.kind)).toEqual(['storeColumn', 'toast']);
    expect(planColumnCommand(context(b, 3), 'rename')).toEqual([]);
    expect(planColumnCommand(context(b, 3), 'copy')).toEqual([]);
  });
});

describe('toolbar icon colours', () => {
  it('reads lower-cased six-digit colours and falls back on anything else', () => {
    const store = memoryStorage();
    store.setItem('tessmarch_toolbar_icon_colors', JSON.stringify({ light: '#AABBCC', dark: 'red' }));
    expect(readToolbarIconColors(store)).toEqual({ light: '#aabbcc', dark: DEFAULT_ICON_COLORS.dark });
  });

  it('prefers the theme, then a changed stored colour, then the background', () => {
    const board = boardOf('b', []);
    expect(toolbarIconColor(board, 'light', DEFAULT_ICON_COLORS)).toBe(iconColorForBackground('#eceff3'));
    expect(toolbarIconColor(board, 'light', { ...DEFAULT_ICON_COLORS, light: '#123456' })).toBe('#123456');
    board.settings.theme.light = { boardBg: '#000000', iconColor: '#ABCDEF' };
    expect(toolbarIconColor(board, 'light', { ...DEFAULT_ICON_COLORS, light: '#123456' })).toBe('#abcdef');
    expect(iconColorForBackground('#101010')).toBe(DEFAULT_ICON_COLORS.dark);
  });
});
