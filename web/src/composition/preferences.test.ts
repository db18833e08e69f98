import { beforeEach, describe, expect, it } from 'vitest';
import { documentFrom } from '../editing/testDocuments';
import {
  MIGRATION_KEY,
  PAGE_PROFILE,
  moveScopedKeysOnBoardRename,
  readAppearance,
  readNumber,
  resetActivePreset,
  scopedKey,
  writeAppearance,
  writeScoped,
} from './preferences';
import { resolveCompositionTarget } from './target';

const scope = { documentPath: 'C:\\Docs\\Novel.md', boardName: ' Act One ' };
beforeEach(() => localStorage.clear());

describe('composition preferences', () => {
  it('keys a value by the normalised document path and trimmed board name', () => {
    expect(scopedKey('kanban_composition_paper_width', scope)).toBe('kanban_composition_paper_width:v2:C%3A%2FDocs%2FNovel.md::Act%20One');
    expect(scopedKey('kanban_composition_paper_width', { documentPath: '', boardName: 'A' })).toBeNull();
    expect(scopedKey('kanban_composition_paper_width', { documentPath: '/d.md', boardName: '  ' })).toBeNull();
  });

  it.each([
    { name: 'above the range', stored: '120', expected: 100 },
    { name: 'below the range', stored: '10', expected: 50 },
    { name: 'unreadable', stored: 'wide', expected: 70 },
    { name: 'inside the range', stored: '82', expected: 82 },
  ])('reads a paper width $name', ({ stored, expected }) => {
    writeScoped('kanban_composition_paper_width', scope, stored);
    expect(readNumber('kanban_composition_paper_width', scope)).toBe(expected);
  });

  it('copies the older unscoped values once, to the first board that reads them', () => {
    localStorage.setItem('kanban_composition_text_scale', '1.2');
    expect(readNumber('kanban_composition_text_scale', scope)).toBe(1.2);
    expect(localStorage.getItem(MIGRATION_KEY)).toBe('true');
    expect(readNumber('kanban_composition_text_scale', { ...scope, boardName: 'Other' })).toBe(1);
  });

  it('starts the page preset invisible with a −20 px gap, and its reset gives exactly that back', () => {
    const start = readAppearance(scope);
    expect(start.profiles.page).toEqual(PAGE_PROFILE);
    const edited = { active: 'page' as const, profiles: { ...start.profiles, page: { ...start.profiles.page, paperOpacity: 0.6, cardGap: 12 } } };
    writeAppearance(scope, edited);
    expect(readAppearance(scope).profiles.page.cardGap).toBe(12);
    expect(resetActivePreset(readAppearance(scope)).profiles.page).toEqual({ paperOffset: 0, paperOffsetBottom: 0, paperOpacity: 0, cardOpacity: 0, coloredCardOpacity: 0, cardGap: -20, columnBorderOpacity: 0, cardBorderOpacity: 0 });
  });

  it('builds the standard preset from the older per-key values, clamped', () => {
    writeScoped('kanban_composition_card_gap', scope, '99');
    writeScoped('kanban_composition_paper_opacity', scope, '0.5');
    expect(readAppearance(scope).profiles.standard).toMatchObject({ cardGap: 32, paperOpacity: 0.5, cardOpacity: 1 });
  });

  it('moves a board’s settings and goals to its new name unless the new name has its own', () => {
    const old = { documentPath: '/docs/novel.md', boardName: 'Draft' };
    const renamed = { documentPath: '/docs/novel.md', boardName: 'Second draft' };
    localStorage.setItem(MIGRATION_KEY, 'true');
    writeScoped('kanban_composition_paper_width', old, '90');
    writeScoped('kanban_composition_text_scale', old, '1.3');
    writeScoped('kanban_composition_text_scale', renamed, '0.9');
    localStorage.setItem('kanban_composition_goal:v2:%2Fdocs%2Fnovel.md::Draft::col-1', '500');
    moveScopedKeysOnBoardRename('/docs/novel.md', 'Draft', 'Second draft');
    expect(readNumber('kanban_composition_paper_width', renamed)).toBe(90);
    expect(readNumber('kanban_composition_text_scale', renamed)).toBe(0.9);
    expect(localStorage.getItem('kanban_composition_goal:v2:%2Fdocs%2Fnovel.md::Second%20draft::col-1')).toBe('500');
    expect(localStorage.getItem('kanban_composition_paper_width:v2:%2Fdocs%2Fnovel.md::Draft')).toBeNull();
  });
});

describe('composition target', () => {
  const boards = documentFrom('# Plot\n\n## Ideas\n\n* a\n\n## Scenes\n\n* b\n\n# Notes\n\n## Loose\n').boards;
  it.each([
    { name: 'by names', target: { boardName: 'Notes', boardIndex: 0, columnName: 'Loose', columnIndex: 5 }, expected: { boardIndex: 1, columnIndex: 0 } },
    { name: 'a renamed column by its index', target: { boardName: 'Plot', boardIndex: 0, columnName: 'Renamed', columnIndex: 1 }, expected: { boardIndex: 0, columnIndex: 1 } },
    { name: 'a renamed board by its index', target: { boardName: 'Gone', boardIndex: 1, columnName: 'Loose', columnIndex: 0 }, expected: { boardIndex: 1, columnIndex: 0 } },
    { name: 'nothing in range', target: { boardName: 'Plot', boardIndex: 0, columnName: 'Renamed', columnIndex: 7 }, expected: null },
  ])('resolves $name', ({ target, expected }) => {
    expect(resolveCompositionTarget(boards, { workspace: false, ...target })).toEqual(expected);
  });
});
