import { describe, expect, it } from 'vitest';
import { analyzeNarrative } from '../../story';
import { board, card, column } from '../../story/testBoards';
import { cuePage, listCues, type CueQuery } from './cues';
import { mergeHealthIssues } from './healthEntries';
import { identifierFromName } from './identifiers';
import { defaultPreferences } from '../model/preferences';
import { layoutPanels, PANEL_ORDER, readPanelWidth, togglePane, type PaneSwitch } from './panelLayout';

describe('identifiers from names', () => {
  it.each([
    ['Éloïse Marchand!', 'eloise_marchand'],
    ['  Old   Key ', 'old_key'],
    ['2024', 'story_2024'],
    ['_hidden_', 'hidden'],
  ])('%j becomes %j', (name, id) => {
    expect(identifierFromName(name)).toBe(id);
  });

  it('gives a name without any usable character a random identifier', () => {
    expect(identifierFromName('!!!')).toMatch(/^story_[0-9a-f]{8}$/);
  });
});

describe('panel layout', () => {
  it('shows the prioritised panel and the next that fits at 1,000 pixels', () => {
    const shown = layoutPanels({ windowWidth: 1000, canvas: true, wanted: ['inspector', 'library', 'reader'], priority: 'library' });
    expect(shown.map((p) => p.panel)).toEqual(['inspector', 'library']);
    expect(shown.find((p) => p.panel === 'library')!.width).toBe(300);
  });

  it.each<[string | null, number]>([
    ['9999', 288],
    ['-5', 288],
    ['abc', 288],
    [null, 288],
    ['400', 400],
  ])('reads a stored inspector width of %j as %d', (stored, width) => {
    expect(readPanelWidth('inspector', stored)).toBe(width);
  });

  it('shows one panel at full width on a narrow touch screen', () => {
    expect(layoutPanels({ windowWidth: 600, canvas: true, touch: true, wanted: ['cues', 'inspector'] })).toEqual([
      { panel: 'inspector', width: 600, minWidth: 600, maxWidth: 600 },
    ]);
  });

  it.each([
    { width: 899, count: 1 },
    { width: 900, count: 2 },
    { width: 1199, count: 2 },
    { width: 1200, count: 3 },
    { width: 1600, count: 4 },
    { width: 1900, count: 5 },
    { width: 2199, count: 5 },
    { width: 2200, count: 6 },
  ])('shows $count of six wanted panels beside the canvas at $width pixels', ({ width, count }) => {
    const shown = layoutPanels({ windowWidth: width, canvas: true, wanted: PANEL_ORDER });
    expect(shown).toHaveLength(count);
    // Each shown panel has at least its minimum, with its gutter, and the canvas keeps its own.
    const used = shown.reduce((sum, p) => sum + p.width + 7, 0);
    expect(used).toBeLessThanOrEqual(width - 24);
  });

  it.each([
    { name: 'a narrow touch screen shows one panel at its full width', width: 699, touch: true, shown: ['cues'], firstWidth: 699 },
    { name: 'from 700 pixels touch follows the width rules', width: 700, touch: true, shown: ['cues'], firstWidth: 300 },
    { name: 'the Cues panel pulls the linear view in', width: 1000, touch: false, shown: ['reader', 'cues'], firstWidth: 360 },
  ])('$name', ({ width, touch, shown, firstWidth }) => {
    const placed = layoutPanels({ windowWidth: width, canvas: true, touch, wanted: ['inspector', 'reader', 'cues'], priority: 'cues' });
    expect(placed.map((p) => p.panel)).toEqual(shown);
    expect(placed[0]!.width).toBe(firstWidth);
  });

  it('limits a panel’s resizing to what the other shown panels leave at their minimums', () => {
    const placed = layoutPanels({ windowWidth: 1000, canvas: true, wanted: ['inspector', 'reader'] });
    expect(placed.map((p) => [p.panel, p.minWidth, p.maxWidth])).toEqual([
      ['inspector', 220, 520],
      ['reader', 140, 1000 - 24 - (220 + 7) - 7],
    ]);
  });

  it('gives the linear view all that is left without a canvas', () => {
    const shown = layoutPanels({ windowWidth: 1400, canvas: false, wanted: ['inspector'] });
    expect(shown.map((p) => [p.panel, p.width])).toEqual([
      ['inspector', 288],
      ['reader', 1400 - 2 * 7 - 288],
    ]);
  });
});

describe('switching panes', () => {
  const base = defaultPreferences();
  const withView = (view: Partial<typeof base.view>, fullWidth: typeof base.fullWidth = null) => ({ ...base, fullWidth, view: { ...base.view, ...view } });
  it.each<{ name: string; before: ReturnType<typeof withView>; pane: PaneSwitch; after: Partial<typeof base.view>; fullWidth?: null }>([
    { name: 'hiding the canvas without a linear view shows the linear view', before: withView({ canvas: true, reader: false }), pane: 'canvas', after: { canvas: false, reader: true } },
    { name: 'hiding the linear view without a canvas shows the canvas', before: withView({ canvas: false, reader: true }), pane: 'reader', after: { canvas: true, reader: false } },
    { name: 'hiding the canvas beside the linear view leaves the linear view', before: withView({ canvas: true, reader: true }), pane: 'canvas', after: { canvas: false, reader: true } },
    { name: 'a side panel simply switches', before: withView({ cues: false }), pane: 'cues', after: { cues: true } },
    { name: 'from full width the layout comes back with the panel shown', before: withView({ cues: true }, 'canvas'), pane: 'cues', after: { cues: true }, fullWidth: null },
  ])('$name', ({ before, pane, after, fullWidth }) => {
    const next = togglePane(before, pane);
    expect(next.view).toEqual({ ...before.view, ...after });
    if (fullWidth === null) expect(next.fullWidth).toBeNull();
  });
});

describe('cues', () => {
  const definitions = { SFX: { color: '#ff0000', label: 'sound' }, MUS: { color: '#00ff00', label: 'music' } };
  const boards = [
    board('b1', 'Tale', [
      column('c1', 'Act', [
        card('k1', 'Hall\n@SFX The door creaks open'),
        card('k2', 'Yard\n@MUS A door theme'),
        card('k3', 'Cellar\n@SFX Dripping water 10\n@SFX Dripping water 9'),
      ]),
    ]),
  ];
  const query = (patch: Partial<CueQuery>): CueQuery => ({ scope: 'all', sort: 'name', search: '', activeBoard: 0, ...patch });

  it('finds a sound cue with "door" in its text for the search "sound door", but not the music cue', () => {
    expect(listCues(boards, definitions, query({ search: 'Sound DOOR' })).map((c) => c.cardId)).toEqual(['k1']);
  });

  it('sorts by name and then text, numbers by value', () => {
    expect(listCues(boards, definitions, query({})).map((c) => c.text)).toEqual([
      'A door theme',
      'Dripping water 9',
      'Dripping water 10',
      'The door creaks open',
    ]);
    expect(listCues(boards, definitions, query({ sort: 'appearance' }))[0]).toMatchObject({ id: 'k1:5', line: 2, location: 'Tale / Act / Hall' });
  });

  it('pages by 100 with the range shown', () => {
    const many = Array.from({ length: 250 }, (_, i) => listCues(boards, definitions, query({}))[i % 4]!);
    expect(cuePage(many, 2)).toMatchObject({ first: 201, last: 250, total: 250, pages: 3 });
    expect(cuePage([], 0)).toMatchObject({ first: 0, last: 0, total: 0 });
  });
});

describe('Story Health entries', () => {
  it('merges a story id used by two cards into one entry naming both', () => {
    const boards = [
      board('b1', 'Tale', [column('c1', 'Act', [card('x1', 'First gate', ['story', 'id/gate']), card('x2', '', ['story', 'id/gate'])])]),
    ];
    const { health } = analyzeNarrative(boards, 0, {}, { scope: 'map' });
    const entries = mergeHealthIssues(health, boards).filter((e) => e.message.startsWith('Story ID'));
    expect(entries).toHaveLength(1);
    expect(entries[0]!.message).toBe('Story ID “gate” is used by 2 cards.');
    expect(entries[0]!.cards).toEqual([
      { id: 'x1', label: 'Tale / Act · card 1: “First gate”' },
      { id: 'x2', label: 'Tale / Act · card 2: “(untitled)”' },
    ]);
  });
});
