// Random small stories for the export tests: every tag they use is well formed
// and every staged image is declared, so whatever they do, a game must run them.
import fc from 'fast-check';
import type { Board } from '../document';
import { board, card, column } from '../story/testBoards';

const prose = fc
  .array(
    fc.constantFrom('Ava', 'runs', '[laughs]', '{sigh}', '"yes"', 'back\\slash', '**bold**', '*soft*', '_quiet_', 'día', '🌧', '[coins]', '{b}', '50%', '~~gone~~', '<u>under</u>', '$5', '#1'),
    { minLength: 1, maxLength: 6 },
  )
  .map((words) => words.join(' '));

const line = fc.oneof(
  prose,
  prose.map((text) => `Ava: ${text}`),
  prose.map((text) => `Ben: ${text}`),
);

const directive = fc.constantFrom(
  'vn/scene/forest',
  'vn/scene/town',
  'vn/show/ava/happy/left',
  'vn/show/ava/happy/right/flip',
  'vn/show/ben//center/vflip',
  'vn/show/ben//"pos(0.3, 1.0)"',
  'vn/hide/ava',
  'vn/clear',
  'vn/play/music/theme.ogg/loop',
  'vn/play/sound/hit.wav/volume=0.5',
  'vn/play/ambient loop/rain.ogg/loop/fadein=1',
  'vn/stop/music/fadeout=2',
  'vn/stop/ambient loop',
);

const DECLARATIONS = [
  'vn/character/ava/Ava [the {first}]',
  'vn/character/ben/Ben',
  'vn/asset/bg/forest/forest.jpg',
  'vn/asset/bg/town/town.png',
  'vn/asset/sprite/ava/happy/ava_happy.png',
  'vn/asset/sprite/ben/neutral/ben.png',
  'vn/var/coins/1',
  'vn/var/name/"Ava"',
];

interface CardShape {
  lines: string[];
  directives: string[];
  type: 'scene' | 'choice' | 'ending';
  targets: number[];
  guard: string | null;
  mutation: string | null;
  loop: boolean;
  secondBoard: boolean;
}

const cardShape = fc.record({
  lines: fc.array(line, { maxLength: 3 }),
  directives: fc.array(directive, { maxLength: 3 }),
  type: fc.constantFrom('scene', 'scene', 'choice', 'ending'),
  targets: fc.array(fc.nat(7), { maxLength: 3 }),
  guard: fc.option(fc.constantFrom('coins > 1', 'name == "Ava"', 'not (coins < 0)'), { nil: null }),
  mutation: fc.option(fc.constantFrom('coins += 1', 'coins = coins * 2', 'name = name + "!"'), { nil: null }),
  loop: fc.boolean(),
  secondBoard: fc.boolean(),
}) as fc.Arbitrary<CardShape>;

function cardTags(shape: CardShape, index: number, count: number): string[] {
  const tags = ['story', `id/n${index}`, `type/${shape.type}`, ...shape.directives];
  if (index === 0) tags.push('story/start', ...DECLARATIONS);
  if (shape.guard && index > 0) tags.push(`vn/if/${shape.guard}`);
  if (shape.mutation) tags.push(`vn/set/${shape.mutation}`);
  if (shape.loop && index > 0) tags.push(`vn/while/n${index - 1}/coins < 3`);
  const targets = [...new Set(shape.targets.map((t) => t % count))].filter((t) => t !== index);
  targets.forEach((t, k) => tags.push(`choice/o${k}/n${t}/Option [${k}] {go}`));
  return tags;
}

export const randomStory: fc.Arbitrary<Board[]> = fc.array(cardShape, { minLength: 1, maxLength: 7 }).map((shapes) => {
  const cards = shapes.map((shape, index) =>
    card(`k${index}`, shape.lines.join('\n') || `Scene ${index}.`, cardTags(shape, index, shapes.length)),
  );
  const first = cards.filter((_, index) => index === 0 || !shapes[index]!.secondBoard);
  const second = cards.filter((_, index) => index > 0 && shapes[index]!.secondBoard);
  const boards = [board('b1', 'Random', [column('c1', 'Scenes', first)])];
  if (second.length > 0) boards.push(board('b2', 'Random Two', [column('c2', 'Scenes', second)]));
  return boards;
});
