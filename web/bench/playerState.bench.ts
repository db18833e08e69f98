import { bench, describe } from 'vitest';
import { createDefaultBoardSettings, type Board, type Card } from '../src/document';
import { nodeMapOf, remapPlayerState, type PlayerState } from '../src/play';
import { analyzeNarrative, applyNode, initialVariables, type PlayDocument, type StageSnapshot } from '../src/story';
import { Samples } from './samples';

// Keeping the reader's place across an edit: remapping a long history after a wording edit and
// after a structural edit of a large play document, against JSON.stringify of the same document
// (the fingerprints serialise it at least once), measured in the same run and printed as ratios.
const env = (globalThis as { process?: { env: Record<string, string | undefined> } }).process?.env;
const smoke = Boolean(env?.BENCH_SMOKE);
const size = smoke ? { boards: 1, columns: 2, cards: 20, history: 30 } : { boards: 5, columns: 6, cards: 100, history: 300 };
const timing = smoke
  ? { time: 0, iterations: 2, warmupTime: 0, warmupIterations: 0 }
  : { time: 2000, iterations: 20, warmupTime: 0, warmupIterations: 2 };

function boards(edit: { wording?: boolean; structure?: boolean } = {}): Board[] {
  const out: Board[] = [];
  let n = 0;
  for (let b = 0; b < size.boards; b++) {
    const columns = [];
    for (let c = 0; c < size.columns; c++) {
      const items: Card[] = [];
      for (let i = 0; i < size.cards; i++, n++) {
        const tags = ['story', `id/s${n}`];
        if (n === 0) tags.push('story/start', 'vn/character/anna/Anna', 'vn/var/gold/0');
        if (i % 10 === 0) tags.push('vn/scene/bg_room', 'vn/show/anna/happy/left', 'vn/play/music/theme.ogg');
        if (i % 7 === 3) tags.push('vn/set/gold += 1');
        if (edit.structure && n === 5) tags.push('vn/set/gold += 2');
        const said = edit.wording && n === 5 ? 'reworded' : 'rain on the window';
        items.push({ id: `k${n}`, text: `The room ${n}.\nAnna: ${said}`, important: 0, dueDate: null, tags, kind: 'card', groupId: null });
      }
      columns.push({ id: `c${b}-${c}`, name: `Column ${c + 1}`, isArchive: false, items, tint: null });
    }
    out.push({ id: `b${b}`, name: `Board ${b + 1}`, settings: createDefaultBoardSettings(), columns });
  }
  return out;
}

const settings = { playMode: { namespace: 'vn' }, cardSyntax: 'markdown' };
const analysed = (b: Board[]): PlayDocument => analyzeNarrative(b, 0, settings).doc;
const before = analysed(boards());
const wording = analysed(boards({ wording: true }));
const structure = analysed(boards({ structure: true }));
const wordingNodes = nodeMapOf(wording);
const structureNodes = nodeMapOf(structure);

const history: StageSnapshot[] = [];
const initial = initialVariables(before);
for (const node of before.nodes.slice(0, size.history)) history.push(applyNode(history[history.length - 1] ?? null, node, initial));
const state: PlayerState = { history, index: Math.floor(size.history / 2) };

// Both edits keep every entry's card, and only the structural one drops the forward history.
if (remapPlayerState(state, wording, wordingNodes, before).history.length !== size.history) throw new Error('wording edit lost history');
if (remapPlayerState(state, structure, structureNodes, before).history.length !== state.index + 1) throw new Error('structural edit kept forward history');

const samples = new Samples();
function report(): void {
  samples.once('report', ['stringify', 'wording', 'structure'], () => {
    const base = samples.median('stringify');
    console.log(
      `player remap bench (${before.nodes.length} nodes, ${size.history} entries): JSON.stringify ${base.toFixed(2)} ms; ` +
        `after a wording edit ${samples.median('wording').toFixed(2)} ms, ratio ${(samples.median('wording') / base).toFixed(2)}; ` +
        `after a structural edit ${samples.median('structure').toFixed(2)} ms, ratio ${(samples.median('structure') / base).toFixed(2)}`,
    );
  });
}
function measured(name: string, run: () => void) {
  return samples.measure(name, run, timing, report);
}

describe(`remapping ${size.history} history entries over ${before.nodes.length} nodes`, () => {
  bench('baseline: JSON.stringify of the document', ...measured('stringify', () => void JSON.stringify(before)));
  bench('remapPlayerState after a wording edit', ...measured('wording', () => void remapPlayerState(state, wording, wordingNodes, before)));
  bench('remapPlayerState after a structural edit', ...measured('structure', () => void remapPlayerState(state, structure, structureNodes, before)));
});
