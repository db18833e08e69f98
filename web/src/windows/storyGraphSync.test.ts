import { describe, expect, it } from 'vitest';
import { adaptStoryGraphPayload, type StoryGraphBoard, type StoryGraphPayload } from './storyGraphSync';

const board = (id: string, name: string, columns: Array<[string, string, number]>): StoryGraphBoard => ({
  id,
  name,
  columns: columns.map(([cid, cname, n]) => ({ id: cid, name: cname, items: Array.from({ length: n }, (_, i) => i) })),
});

const payload = (boards: StoryGraphBoard[], activeBoardIndex = 0, activeColumnIndex = 0, extra = {}): StoryGraphPayload => ({
  boards, activeBoardIndex, activeColumnIndex, filter: '', filterMode: 'all', themeVariant: 'light',
  playSettings: {}, documentKey: 'path:/a.md', ...extra,
});

describe('adaptStoryGraphPayload', () => {
  const before = payload([board('b1', 'Act I', [['c1', 'Draft', 2]]), board('b2', 'Act II', [['c2', 'Scenes', 1], ['c3', 'Done', 1]])], 1, 1);

  it('leaves a payload of another document alone', () => {
    const next = payload([board('x', 'Other', [])], 0, 0, { documentKey: 'path:/b.md' });
    expect(adaptStoryGraphPayload(before, next)).toBe(before);
  });

  it('follows the active board by id after it moved and takes the new state', () => {
    const next = payload([board('b2', 'Act II', [['c3', 'Done', 4], ['c2', 'Scenes', 1]]), board('b1', 'Act I', [])], 1, 0, { filter: 'tag' });
    const out = adaptStoryGraphPayload(before, next);
    expect(out).toMatchObject({ activeBoardIndex: 0, activeColumnIndex: 0, filter: 'tag' });
    expect(out.boards).toBe(next.boards);
  });

  it('finds the board by a unique name only when no old id survives', () => {
    const reloaded = payload([board('n1', 'Act I', []), board('n2', 'Act II', [['n3', 'Scenes', 1], ['n4', 'Done', 1]])]);
    expect(adaptStoryGraphPayload(before, reloaded)).toMatchObject({ activeBoardIndex: 1, activeColumnIndex: 1 });

    const someIdSurvives = payload([board('b1', 'Act I', []), board('n2', 'Act II', [['n3', 'Scenes', 1]])]);
    const out = adaptStoryGraphPayload(before, someIdSurvives);
    expect(out.boards.flatMap((b) => b.columns.map((c) => c.items.length))).toEqual([0, 0, 0]);
  });

  it('keeps the board list with every column empty when its board was deleted', () => {
    const out = adaptStoryGraphPayload(before, payload([board('b1', 'Act I', [['c1', 'Draft', 2]])]));
    expect(out.boards.map((b) => b.name)).toEqual(['Act I', 'Act II']);
    expect(out.boards.every((b) => b.columns.every((c) => c.items.length === 0))).toBe(true);
    expect(out.activeBoardIndex).toBe(1);
  });

  it.each([
    { name: 'column by unique name', columns: [['z', 'Intro', 0], ['y', 'Done', 0]] as Array<[string, string, number]>, expected: 1 },
    { name: 'first column when the name is ambiguous', columns: [['z', 'Done', 0], ['y', 'Done', 0]] as Array<[string, string, number]>, expected: 0 },
  ])('$name', ({ columns, expected }) => {
    const out = adaptStoryGraphPayload(before, payload([board('b2', 'Act II', columns)]));
    expect(out.activeColumnIndex).toBe(expected);
  });
});
