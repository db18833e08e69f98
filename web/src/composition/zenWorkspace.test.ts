import { beforeEach, describe, expect, it } from 'vitest';
import { documentFrom } from '../editing/testDocuments';
import {
  chooseZenColumns,
  defaultZenWorkspace,
  readZenWorkspace,
  stepZenWorkspace,
  toggleZenColumn,
  writeZenWorkspace,
  zenWorkspaceKey,
  type ZenWorkspace,
} from './zenWorkspace';

const markdown = '# Plot\n\n## Ideas\n\n* a\n\n## Scenes\n\n* b\n\n## Archive\n\n# Notes\n\n## Ideas\n\n* c\n\n## Loose\n';
const boards = () => documentFrom(markdown).boards;
const names = (ws: ZenWorkspace) => ws.selected.map((e) => `${e.boardName}/${e.columnName}`);
const active = (ws: ZenWorkspace) => (ws.active ? `${ws.active.boardName}/${ws.active.columnName}` : null);

beforeEach(() => localStorage.clear());

describe('global Zen selection', () => {
  it('starts with the non-archive columns of the starting board, the starting column active', () => {
    const ws = defaultZenWorkspace(boards(), { boardIndex: 0, columnIndex: 1 });
    expect(names(ws)).toEqual(['Plot/Ideas', 'Plot/Scenes']);
    expect(active(ws)).toBe('Plot/Scenes');
  });

  it('steps through the selection across boards and stays at either end', () => {
    const b = boards();
    let ws = toggleZenColumn(b, defaultZenWorkspace(b, { boardIndex: 0, columnIndex: 0 }), { boardIndex: 1, columnIndex: 1 });
    expect(names(ws)).toEqual(['Plot/Ideas', 'Plot/Scenes', 'Notes/Loose']);
    const seen = [active(ws)];
    for (let i = 0; i < 3; i += 1) {
      ws = stepZenWorkspace(b, ws, 1);
      seen.push(active(ws));
    }
    expect(seen).toEqual(['Plot/Ideas', 'Plot/Scenes', 'Notes/Loose', 'Notes/Loose']);
    ws = stepZenWorkspace(b, stepZenWorkspace(b, stepZenWorkspace(b, ws, -1), -1), -1);
    expect(active(ws)).toBe('Plot/Ideas');
  });

  it('steps from a column outside the selection to the nearest selected one that way', () => {
    const b = boards();
    const ws: ZenWorkspace = { ...chooseZenColumns(b, defaultZenWorkspace(b, { boardIndex: 0, columnIndex: 0 }), 'none'), active: null };
    const some = toggleZenColumn(b, toggleZenColumn(b, ws, { boardIndex: 0, columnIndex: 0 }), { boardIndex: 1, columnIndex: 1 });
    const fromMiddle = { ...some, active: defaultZenWorkspace(b, { boardIndex: 1, columnIndex: 0 }).active };
    expect(active(stepZenWorkspace(b, fromMiddle, 1))).toBe('Notes/Loose');
    expect(active(stepZenWorkspace(b, fromMiddle, -1))).toBe('Plot/Ideas');
  });

  it.each([
    { choice: 'all' as const, expected: ['Plot/Ideas', 'Plot/Scenes', 'Plot/Archive', 'Notes/Ideas', 'Notes/Loose'] },
    { choice: 'none' as const, expected: [] },
    { choice: 'invert' as const, expected: ['Plot/Archive', 'Notes/Ideas', 'Notes/Loose'] },
  ])('chooses $choice', ({ choice, expected }) => {
    const b = boards();
    expect(names(chooseZenColumns(b, defaultZenWorkspace(b, { boardIndex: 0, columnIndex: 0 }), choice))).toEqual(expected);
  });

  it('finds its columns again after a reload by the n-th board and column of their names', () => {
    const b = boards();
    const ws = toggleZenColumn(b, chooseZenColumns(b, defaultZenWorkspace(b, { boardIndex: 0, columnIndex: 0 }), 'none'), { boardIndex: 1, columnIndex: 0 });
    writeZenWorkspace('/docs/novel.md', { ...ws, active: ws.selected[0]! });
    // A reload gives every column a new id; a board added in front moves every index.
    const reloaded = documentFrom(`# Intro\n\n## Ideas\n\n${markdown}`).boards;
    const read = readZenWorkspace('/docs/novel.md', reloaded, { boardIndex: 0, columnIndex: 0 });
    expect(names(read)).toEqual(['Notes/Ideas']);
    expect(read.active).toMatchObject({ boardIndex: 2, columnIndex: 0, columnId: reloaded[2]!.columns[0]!.id });
  });

  it('reads the default for a missing, broken or emptied record, and stores per document', () => {
    const b = boards();
    const start = { boardIndex: 1, columnIndex: 1 };
    expect(zenWorkspaceKey('C:\\Docs\\Novel.md')).toBe('kanban_zen_workspace:v1:C%3A%2FDocs%2FNovel.md');
    expect(zenWorkspaceKey('')).toBeNull();
    for (const stored of [null, '{broken', '{"selected":"x"}', '{"selected":[{"columnId":"gone","boardName":"Gone","columnName":"X","boardOccurrence":0,"columnOccurrence":0}],"active":null}']) {
      if (stored === null) localStorage.removeItem(zenWorkspaceKey('/n.md')!);
      else localStorage.setItem(zenWorkspaceKey('/n.md')!, stored);
      const read = readZenWorkspace('/n.md', b, start);
      // A board's last column is its archive, left out of the default.
      expect(names(read)).toEqual(['Notes/Ideas']);
      expect(active(read)).toBe('Notes/Loose');
    }
  });
});
