import { bench, describe } from 'vitest';
import { createDefaultBoardSettings, createDefaultDocumentSettings, type Board, type Card } from '../src/document';
import { analyzeNarrative } from '../src/story';
import { cacheNarrativeAnalysis, runStoryCommand, storyDocumentReducer, type StoryEngineState } from '../src/story-map/commands';
import { Samples } from './samples';

// `connect` with the whole-document analysis cached, and a 100-passage `connectSequence`, on a
// generated 5,000-card story, each against one `analyzeNarrative` of the same state in the same
// run. The goal for `connect` with a cached analysis is under 100 ms.
const env = (globalThis as { process?: { env: Record<string, string | undefined> } }).process?.env;
const smoke = Boolean(env?.BENCH_SMOKE);
const CARDS = smoke ? 200 : 5000;
const timing = smoke
  ? { time: 0, iterations: 2, warmupTime: 0, warmupIterations: 0 }
  : { time: 3000, iterations: 5, warmupTime: 0, warmupIterations: 1 };

function storyBoards(): Board[] {
  const boards: Board[] = [];
  let made = 0;
  for (let b = 0; made < CARDS; b++) {
    const columns: Board['columns'] = [];
    for (let c = 0; c < 10 && made < CARDS; c++) {
      const items: Card[] = [];
      for (let i = 0; i < 100 && made < CARDS; i++, made++) {
        const tags = made % 50 === 0 ? ['story', `route/r${b}`] : ['story', `route/r${b}`, `vn/set/"visits += 1"`];
        items.push({ id: `c${made}`, text: `Passage ${made}\nThe road goes on.`, important: 0, dueDate: null, tags, kind: 'card', groupId: null });
      }
      columns.push({ id: `k${b}-${c}`, name: `Part ${c + 1}`, isArchive: false, items, tint: null });
    }
    columns.push({ id: `k${b}-archive`, name: 'Archive', isArchive: true, items: [], tint: null });
    boards.push({ id: `b${b}`, name: `Book ${b + 1}`, settings: { ...createDefaultBoardSettings(), archiveColumnName: 'Archive', playIncluded: true }, columns });
  }
  return boards;
}

const settings = createDefaultDocumentSettings();
const state: StoryEngineState = {
  boards: storyBoards(),
  activeBoard: 0,
  focusedColumnIndex: 0,
  settings: { ...settings, playMode: { ...settings.playMode, enabled: true } },
  readOnly: false,
  fileConflict: null,
  documentHandle: { kind: 'path', path: '/bench/story.md' },
  undoStack: [],
};
const analysisSettings = { playMode: state.settings.playMode, cardSyntax: state.settings.cardSyntax, storyCues: state.settings.storyCues, storyCuePreferences: state.settings.storyCuePreferences };
const wholeDocument = analyzeNarrative(state.boards, 0, analysisSettings, { scope: 'map', documentPath: '/bench/story.md' });
const sequence = Array.from({ length: 100 }, (_, i) => `c${i + 1}`);
const check = runStoryCommand(state, { type: 'connect', id: 'c1', targetId: 'c40' }, storyDocumentReducer);
if (check.actions.length === 0) throw new Error('connect wrote nothing');

const samples = new Samples();
function report(names: string[], label: string): void {
  samples.once(label, names, () => {
    const [base, ...rest] = names.map((name) => samples.median(name)) as [number, ...number[]];
    const parts = rest.map((ms, i) => `${names[i + 1]} ${ms.toFixed(1)} ms, ratio ${(ms / base).toFixed(2)}`);
    console.log(`${label}: ${names[0]} ${base.toFixed(1)} ms; ${parts.join('; ')}`);
  });
}
function measured(name: string, names: string[], label: string, run: () => void) {
  return samples.measure(name, run, timing, () => report(names, label));
}

let sink = 0;
const label = `story commands on ${CARDS} cards`;
const names = ['analysis', 'connect', 'connectSequence'];
describe(label, () => {
  bench('baseline: one analyzeNarrative', ...measured('analysis', names, label, () => {
    sink ^= analyzeNarrative(state.boards, 0, analysisSettings, { scope: 'play', documentPath: '/bench/story.md' }).doc.nodes.length;
  }));
  bench('connect with a cached analysis', ...measured('connect', names, label, () => {
    cacheNarrativeAnalysis(state.boards, 0, state.settings, wholeDocument);
    sink ^= runStoryCommand(state, { type: 'connect', id: 'c1', targetId: 'c40' }, storyDocumentReducer).actions.length;
  }));
  bench('connectSequence of 100 passages', ...measured('connectSequence', names, label, () => {
    cacheNarrativeAnalysis(state.boards, 0, state.settings, wholeDocument);
    sink ^= runStoryCommand(state, { type: 'connectSequence', ids: sequence }, storyDocumentReducer).actions.length;
  }));
});

if (sink === 0.5) console.log(sink);
