// Small stories for the export tests, each showing one thing a Ren'Py game must run.
import type { Board } from '../document';
import { analyzeNarrative, type PlayDocument, type StoryTranslation } from '../story';
import { board, card, column } from '../story/testBoards';

export interface TestStory {
  name: string;
  boards: Board[];
  translations?: Record<string, StoryTranslation>;
}

const settings = { playMode: { namespace: 'vn' }, cardSyntax: 'markdown' };
const DOC = '/stories/tale.md';

export function analyseStory(boards: readonly Board[], translation?: StoryTranslation): PlayDocument {
  return analyzeNarrative(boards, 0, settings, { documentPath: DOC, ...(translation ? { translation } : {}) }).doc;
}

const one = (name: string, cards: ReturnType<typeof card>[], extra: Partial<Board['settings']> = {}): Board[] => [
  board('b1', name, [column('c1', 'Scenes', cards)], extra),
];

export const TEST_STORIES: TestStory[] = [
  {
    name: 'menu with guards',
    boards: one('Crossroads', [
      card('k1', 'The road forks.', ['story', 'story/start', 'id/fork', 'type/choice', 'vn/var/coins/2', 'choice/l/left/Go left', 'choice/r/right/Pay the toll']),
      card('k2', 'A quiet lane.', ['story', 'id/left', 'type/ending']),
      card('k3', 'The gate opens.', ['story', 'id/right', 'type/ending', 'vn/if/coins >= 3', 'from/fork']),
    ]),
  },
  {
    name: 'loop',
    boards: one('Waiting', [
      card('k1', 'You wait.', ['story', 'story/start', 'id/wait', 'vn/var/turns/0', 'vn/set/turns += 1', 'vn/while/wait/turns < 3']),
      card('k2', 'The bus comes.', ['story', 'id/bus', 'type/ending']),
    ]),
  },
  {
    name: 'flips',
    boards: one('Mirror', [
      card('k1', 'Ava turns.', ['story', 'story/start', 'id/turn', 'vn/asset/sprite/ava/happy/ava_happy.png', 'vn/show/ava/happy/left/flip']),
      card('k2', 'And back.', ['story', 'id/back', 'vn/show/ava/happy/right', 'vn/show/ava/happy/center/flip/vflip']),
      card('k3', 'Upside down.', ['story', 'id/down', 'type/ending', 'vn/show/ava/happy/center/vflip']),
    ]),
  },
  {
    name: 'speaker focus',
    boards: one('Talk', [
      card('k1', 'Ava: Hello, Ben.\nBen: Hi.', [
        'story',
        'story/start',
        'id/talk',
        'vn/character/ava/Ava',
        'vn/character/ben/Ben',
        'vn/asset/sprite/ava/neutral/ava.png',
        'vn/asset/sprite/ben/neutral/ben.png',
        'vn/show/ava//left',
        'vn/show/ben//right',
        'type/ending',
      ]),
    ]),
  },
  {
    name: 'scene fade',
    boards: one('Journey', [
      card('k1', 'A forest.', ['story', 'story/start', 'id/forest', 'vn/asset/bg/forest/forest.jpg', 'vn/scene/forest']),
      card('k2', 'A town.', ['story', 'id/town', 'type/ending', 'vn/asset/bg/town/Town Square.png', 'vn/scene/town']),
    ]),
  },
  {
    name: 'reference snippet',
    boards: [
      board(
        'b1',
        'Notes',
        [
          column('c0', 'Reference', [
            card('r1', '```renpy\ndefine ava = Character("Placeholder", color="#c8ffc8")\ndefine score_limit = 10\n```'),
            card('r2', '```python\nbonus = 2\n```'),
          ]),
          column('c1', 'Scenes', [card('k1', 'Ava: A snippet named me.', ['story', 'story/start', 'id/one', 'vn/character/ava/Ava', 'type/ending'])]),
        ],
        { refColumnName: 'Reference' },
      ),
    ],
  },
  {
    name: 'gui',
    boards: one('Layout', [
      card('k1', 'A wide box.', [
        'story',
        'story/start',
        'id/box',
        'type/ending',
        'vn/gui/textbox_height/0.25',
        'vn/gui/dialogue_xpos/0.14',
        'vn/gui/textbox_yalign/1',
        'vn/gui/"x = 1\nimport os"/3',
      ]),
    ]),
  },
  {
    name: 'transforms',
    boards: one('Stage', [
      card('k1', 'Ava steps aside.', [
        'story',
        'story/start',
        'id/aside',
        'type/ending',
        'vn/asset/sprite/ava/happy/ava_happy.png',
        'vn/transform/new_right/"pos(0.7, 1.0) anchor(1.0, 1.0)"',
        'vn/show/ava/happy/new_right',
        'vn/show/ava/happy/"xycenter(0.5, 0.5) offset(10, -20)"',
      ]),
    ]),
  },
  {
    name: 'custom audio channel',
    boards: one('Rain', [
      card('k1', 'Rain falls.', ['story', 'story/start', 'id/rain', 'vn/play/ambient loop/rain.ogg/loop/fadein=2', 'vn/play/stings/hit.wav']),
      card('k2', 'It stops.', ['story', 'id/dry', 'type/ending', 'vn/stop/ambient loop/fadeout=1.5', 'vn/stop/music']),
    ]),
  },
  {
    name: 'prose with brackets and braces',
    boards: one('Markup', [
      card('k1', 'Ava: [laughs] {sigh} You have [coins] coins.\nA "quoted" \\ back*slash* and **bold [x]** text.', [
        'story',
        'story/start',
        'id/prose',
        'type/choice',
        'vn/character/ava/Ava {the [first]}',
        'vn/var/coins/3',
        'choice/a/end/Say [hi] {now}',
      ]),
      card('k2', 'Done.', ['story', 'id/end', 'type/ending']),
    ]),
  },
  {
    name: 'two boards',
    boards: [
      board('b1', 'Act One', [column('c1', 'Scenes', [card('k1', 'Act one begins.', ['story', 'story/start', 'id/one'])])]),
      board('b2', 'Chapter 2', [column('c2', 'Scenes', [card('k2', 'Act two ends it.', ['story', 'id/two', 'type/ending', 'from/one'])])]),
    ],
  },
  {
    name: 'translated project',
    boards: one('Tale', [
      card('k0', 'Ava: Hello.\nThe sun rises.', ['story', 'story/start', 'id/open', 'vn/character/ava/Ava', 'vn/var/mood/"calm"']),
      card('k1', 'Where?', ['story', 'id/fork', 'type/choice', 'choice/l/left/Go left', 'choice/r/right/Go right']),
      card('k2', 'The long road.', ['story', 'id/left', 'from/fork', 'type/ending']),
      card('k3', 'The short road.', ['story', 'id/right', 'from/fork', 'type/ending']),
    ]),
    translations: {
      de: {
        cards: {
          'mk-k0': { status: 'translated', translation: 'Ava: Hallo.\nDie Sonne geht auf.' },
          'mk-k1': { status: 'translated', translation: 'Wohin?', choices: { l: { translation: 'Nach links' }, r: { translation: 'Nach rechts' } } },
          'mk-k3': { status: 'translated', translation: 'Der kurze Weg.' },
        },
        characters: { ava: { translation: 'Eva', sourceName: 'Ava' } },
        variables: { mood: { status: 'translated', translation: 'ruhig' } },
      },
    },
  },
];
