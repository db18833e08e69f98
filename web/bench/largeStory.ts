// A generated large story shared by the story export benchmarks: 3,000 cards over five
// boards, about 200,000 words, with staging, variables and choices.
import { createDefaultBoardSettings, type Board, type Card } from '../src/document';
import { analyzeNarrative, type PlayDocument } from '../src/story';
import { sequence } from './random';

const env = (globalThis as { process?: { env: Record<string, string | undefined> } }).process?.env;
export const smoke = Boolean(env?.BENCH_SMOKE);
const size = smoke ? { boards: 2, columns: 2, cards: 5, words: 20 } : { boards: 5, columns: 6, cards: 100, words: 67 };
export const timing = smoke
  ? { time: 0, iterations: 2, warmupTime: 0, warmupIterations: 0 }
  : { time: 3000, iterations: 10, warmupTime: 0, warmupIterations: 2 };

const WORDS = ['Anna', 'walks', 'into', 'the', '**quiet**', 'room', 'and', 'sees', 'a', '[letter]', 'on', 'table', 'rain', 'door', 'café', '"hm"'];

function generate(): { boards: Board[]; cards: number; words: number } {
  const next = sequence(11);
  const pick = () => WORDS[Math.floor(next() * WORDS.length)]!;
  const phrase = (n: number) => Array.from({ length: n }, pick).join(' ');
  let cards = 0;
  let words = 0;
  const boards: Board[] = [];
  for (let b = 0; b < size.boards; b++) {
    const columns = [];
    for (let c = 0; c < size.columns; c++) {
      const items: Card[] = [];
      for (let i = 0; i < size.cards; i++) {
        const n = cards++;
        const third = Math.floor(size.words / 3);
        const lines = [phrase(third), `Anna: ${phrase(third)}`, phrase(size.words - 2 * third)];
        words += size.words;
        const tags = ['story', `id/s${n}`, `route/r${b}`];
        if (n === 0) tags.push('story/start', 'vn/character/anna/Anna', 'vn/var/gold/0', 'vn/asset/sprite/anna/happy/anna.png');
        if (i % 10 === 0) tags.push('vn/scene/bg_room', 'vn/show/anna/happy/left', 'vn/play/music/theme.ogg');
        if (i % 7 === 3) tags.push('vn/set/gold += 1');
        if (i % 25 === 5) tags.push('type/choice', `choice/a/s${n + 1}/Go on`, `choice/b/s${n + 2}/Skip ahead`);
        if (i === size.cards - 1 && c === size.columns - 1) tags.push('type/ending');
        items.push({ id: `k${n}`, text: lines.join('\n'), important: 0, dueDate: null, tags, kind: 'card', groupId: null });
      }
      columns.push({ id: `c${b}-${c}`, name: `Column ${c + 1}`, isArchive: false, items, tint: null });
    }
    boards.push({ id: `b${b}`, name: `Board ${b + 1}`, settings: createDefaultBoardSettings(), columns });
  }
  return { boards, cards, words };
}

export const generated = generate();
export const doc: PlayDocument = analyzeNarrative(generated.boards, 0, { playMode: { namespace: 'vn' }, cardSyntax: 'markdown' }).doc;
if (doc.nodes.length !== generated.cards) throw new Error(`analysed ${doc.nodes.length} of ${generated.cards} cards`);
