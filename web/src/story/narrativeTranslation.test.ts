import { describe, expect, it } from 'vitest';
import { analyzeNarrative, type StoryTranslation } from '.';
import { board, card, column } from './testBoards';

const settings = { playMode: { namespace: 'vn' }, cardSyntax: 'markdown' };
const link = (id: string) => `mk-${id}`;

const boards = [
  board('b', 'B', [
    column('c', 'C', [
      card('k0', 'Ava: Hello.', ['story', 'id/open', 'vn/character/ava/Ava', 'vn/var/mood/"calm"', 'vn/var/score/0']),
      card('k1', 'Where?', ['story', 'id/fork', 'type/choice', 'choice/l/left/Go left', 'choice/r/right/ignored/title']),
      card('k2', 'The long road', ['story', 'id/left', 'from/fork', 'type/ending']),
      card('k3', 'The short road', ['story', 'id/right', 'type/ending']),
    ]),
  ]),
];

function analyse(translation?: StoryTranslation) {
  return analyzeNarrative(boards, 0, settings, translation ? { translation } : {}).doc;
}

describe('a story translation laid over the analysis', () => {
  const german: StoryTranslation = {
    cards: {
      [link('k0')]: { status: 'translated', translation: 'Evi: Hallo.' },
      [link('k1')]: { status: 'translated', translation: 'Wohin?', choices: { l: { status: 'translated', translation: 'Nach links' } } },
      [link('k3')]: { status: 'translated', translation: 'Der kurze Weg' },
    },
    characters: { ava: { translation: 'Eva', sourceName: 'Ava', aliases: ['Evi'] } },
    variables: { mood: { status: 'translated', translation: 'ruhig' }, score: { status: 'translated', translation: 'viel' } },
  };

  it('replaces texts, captions, names and string values, and takes the names as speakers', () => {
    const doc = analyse(german);
    const [open, fork] = doc.nodes;
    expect(open!.content).toEqual([{ type: 'say', character: 'ava', text: 'Hallo.' }]);
    expect(doc.characters.ava!.displayName).toBe('Eva');
    expect(doc.variables.mood!.init).toBe('ruhig');
    // Only string values are translated.
    expect(doc.variables.score!.init).toBe(0);
    expect(fork!.content).toEqual([{ type: 'narration', text: 'Wohin?' }]);
    expect(fork!.choices.map((c) => c.text)).toEqual(['Nach links', 'Der kurze Weg']);
  });

  it.each<[string, StoryTranslation]>([
    ['removed entries', { cards: { [link('k1')]: { status: 'removed', translation: 'Wohin?', choices: { l: { translation: 'Nach links' } } } }, characters: {} }],
    ['blank translations', { cards: { [link('k1')]: { translation: '  ', choices: { l: { translation: '' } } } }, characters: { ava: { translation: ' ' } } }],
  ])('ignores %s', (_, translation) => {
    expect(analyse(translation)).toEqual(analyse());
  });

  it('translates a menu choice without an outcome key by its target', () => {
    const forked = [
      board('b', 'B', [
        column('c', 'C', [
          card('k1', 'Fork', ['story', 'id/fork', 'type/choice']),
          card('k2', 'Left way', ['story', 'id/left', 'from/fork', 'type/ending']),
          card('k3', 'Right way', ['story', 'id/right', 'from/fork', 'type/ending']),
        ]),
      ]),
    ];
    const translation: StoryTranslation = {
      cards: {
        [link('k1')]: { translation: 'Gabel', choices: { 'target:left': { translation: 'Links entlang' } } },
        [link('k3')]: { translation: 'Rechter Weg' },
      },
      characters: {},
    };
    const { doc } = analyzeNarrative(forked, 0, settings, { translation });
    expect(doc.nodes[0]!.choices.map((c) => [c.text, c.source])).toEqual([
      ['Links entlang', 'first-line'],
      ['Rechter Weg', 'first-line'],
    ]);
  });
});
