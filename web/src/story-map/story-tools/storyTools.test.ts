import { describe, expect, it } from 'vitest';
import { analyzeNarrative } from '../../story';
import { board, card, column } from '../../story/testBoards';
import { cuePage, listCues, type CueQuery } from './cues';
import { mergeHealthIssues } from './healthEntries';
import { identifierFromName } from './identifiers';
import { layoutPanels, readPanelWidth } from './panelLayout';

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

  it('gives the linear view all that is left without a canvas', () => {
    const shown = layoutPanels({ windowWidth: 1400, canvas: false, wanted: ['inspector'] });
    expect(shown.map((p) => [p.panel, p.width])).toEqual([
      ['inspector', 288],
      ['reader', 1400 - 2 * 7 - 288],
    ]);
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
