import { afterEach, describe, expect, it } from 'vitest';
import { board, card, column } from '../commands/testState';
import { searchDestinations } from './inspectorModel';
import { variableDeclaration } from './libraryModel';
import { readSectionOpen, writeAllSections } from './sectionState';

describe('finding a destination scene', () => {
  const boards = [
    board('b1', 'Forest', [
      column('c1', 'Night', [card('A', 'The dark road'), card('B', 'A dream of home'), card('C', 'Drum circle')]),
      column('c2', 'Day', [card('D', 'Sunlit clearing')]),
    ]),
  ];
  it.each([
    ['words in any order, across title, board and column', 'night road', ['A']],
    ['"*" for any run of letters', 'dr*m', ['B', 'C']],
    ['"?" for one letter', 'dr?m', ['C']],
    ['accents and case folded', 'SÜNLIT', ['D']],
    ['the board name', 'forest', ['A', 'B', 'C', 'D']],
  ])('%s', (_, query, ids) => {
    expect(searchDestinations(boards, query).matches.map((m) => m.id)).toEqual(ids);
  });

  it('leaves out the card itself and archived cards, and lists only the first 50', () => {
    const many = [board('b1', 'Tale', [column('c1', 'Act', Array.from({ length: 60 }, (_, i) => card(`k${i}`, `Scene ${i}`)))])];
    many[0]!.columns[1]!.items.push(card('old', 'Scene archived'));
    const found = searchDestinations(many, 'scene', 'k0');
    expect(found.matches).toHaveLength(50);
    expect(found.matches[0]!.id).toBe('k1');
    expect(found.more).toBe(true);
    expect(found.matches.some((m) => m.id === 'old')).toBe(false);
    expect(searchDestinations(many, 'scene 59').more).toBe(false);
  });
});

describe('declaring a variable from the Library form', () => {
  it.each([
    ['a number', 'Gold coins', 'number', ' 12.5 ', { tag: 'vn/var/gold_coins/12.5' }],
    ['a boolean', 'Has Key', 'boolean', 'true', { tag: 'vn/var/has_key/true' }],
    ['a text, quoted', 'Mood', 'text', 'say "hi"', { tag: 'vn/var/mood/"say \\"hi\\""' }],
    ['a name of digits only', '42', 'number', '1', { tag: 'vn/var/story_42/1' }],
    ['a number that is not finite', 'Gold', 'number', 'Infinity', { error: 'finiteNumber' }],
    ['an empty number', 'Gold', 'number', '', { error: 'finiteNumber' }],
    ['a boolean that is neither', 'Flag', 'boolean', 'yes', { error: 'trueOrFalse' }],
  ] as const)('%s', (_, name, type, value, expected) => {
    expect(variableDeclaration('vn', name, type, value)).toMatchObject(expected);
  });
});

describe('section state on the device', () => {
  afterEach(() => window.localStorage.clear());
  it('follows the default until toggled, and Collapse all rewrites the default and every stored section', () => {
    const store = window.localStorage;
    expect(readSectionOpen(store, 'inspector', 'logic')).toBe(true);
    store.setItem('tessmarch.inspector.section.audio', 'true');
    store.setItem('tessmarch.storyLibrary.section.audio', 'true');
    writeAllSections(store, 'inspector', false);
    expect(readSectionOpen(store, 'inspector', 'audio')).toBe(false);
    expect(readSectionOpen(store, 'inspector', 'logic')).toBe(false);
    expect(store.getItem('tessmarch.inspector.sections.default')).toBe('false');
    expect(readSectionOpen(store, 'storyLibrary', 'audio')).toBe(true);
  });
});
