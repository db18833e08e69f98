import { bench, describe } from 'vitest';
import { checkRoundTrip } from '../src/ai/apply/roundTrip';
import { compileEditPlan } from '../src/ai/editPlans/compileEditPlan';
import { parseEditPlan } from '../src/ai/editPlans/parsePlan';
import { createDefaultBoardSettings, createDefaultDocumentSettings, parseBoardDocument, serializeBoardDocument, type Board, type Card } from '../src/document';
import { Samples } from './samples';

// compileEditPlan of a 400-step plan and checkRoundTrip, each on a generated 5,000-card document,
// against one parse plus write of the same document in the same run; each pair prints its ratio.
const env = (globalThis as { process?: { env: Record<string, string | undefined> } }).process?.env;
const smoke = Boolean(env?.BENCH_SMOKE);
const CARDS = smoke ? 100 : 5000;
const STEPS = smoke ? 40 : 400;
const timing = smoke
  ? { time: 0, iterations: 2, warmupTime: 0, warmupIterations: 0 }
  : { time: 3000, iterations: 10, warmupTime: 0, warmupIterations: 2 };

const WORDS = ['Anna', 'walks', 'into', 'the', 'quiet', 'room', 'and', 'sees', 'a', 'letter', 'rain', 'door'];
const text = (i: number) =>
  `Scene ${i}\n${Array.from({ length: 24 }, (_, k) => WORDS[(i * 7 + k * 3) % WORDS.length]).join(' ')}.\nClosing line ${i} of the scene.`;
const card = (i: number): Card => ({ id: `c${i}`, text: text(i), important: 0, dueDate: null, tags: i % 3 === 0 ? ['draft'] : [], kind: 'card', groupId: null });
const boards: Board[] = Array.from({ length: 5 }, (_, b) => ({
  id: `b${b}`,
  name: `Board ${b + 1}`,
  settings: createDefaultBoardSettings(),
  columns: [
    ...Array.from({ length: 10 }, (_, c) => ({
      id: `b${b}c${c}`,
      name: `Column ${c + 1}`,
      isArchive: false,
      tint: null,
      items: Array.from({ length: CARDS / 50 }, (_, k) => card(b * 1000 + c * 100 + k)),
    })),
    { id: `b${b}a`, name: 'Archive', isArchive: true, tint: null, items: [] },
  ],
}));
const settings = createDefaultDocumentSettings();
const ids = boards.flatMap((b) => b.columns.flatMap((c) => c.items.map((i) => i.id)));
const documentText = serializeBoardDocument(boards, settings);

// A plan of tags, edits, headings, cues and moves over distinct cards.
const steps = Array.from({ length: STEPS }, (_, s) => {
  const id = ids[(s * 11) % ids.length]!;
  const n = Number(id.slice(1));
  switch (s % 5) {
    case 0:
      return { op: 'tag', card: id, add: ['reviewed'] };
    case 1:
      return { op: 'edit', card: id, text: `${text(n)}\nA new closing beat.` };
    case 2:
      return { op: 'heading', card: id, before_text: `Closing line ${n}`, level: 2, title: `Beat ${s}` };
    case 3:
      return { op: 'cue', card: id, type: 'BG', text: 'Rain on glass', position: 'start' };
    default:
      return { op: 'move', card: id, column: 'Column 1', board: 'Board 1', position: 'end' };
  }
});
const plan = parseEditPlan(JSON.stringify({ summary: 'bench', steps }));
const all = new Set(ids);
let idCounter = 0;
const compile = () =>
  compileEditPlan({
    state: { boards, settings, fileOpen: false },
    plan,
    settings,
    referencedIds: all,
    fullTextIds: all,
    editableIds: all,
    requestBoardIndex: 0,
    newId: () => `n${++idCounter}`,
  });
const probe = compile();
if (probe.steps.some((s) => s.status !== 'ok') || probe.error !== null) {
  throw new Error(`the bench plan does not compile cleanly: ${JSON.stringify(probe.steps.find((s) => s.status !== 'ok') ?? probe.error)}`);
}
if (checkRoundTrip(boards, settings, false) !== null) throw new Error('the bench document does not read back');

const samples = new Samples();
function measured<R>(name: string, pair: [string, string], label: string, run: () => R) {
  return samples.measure(name, run, timing, () => samples.reportPair(pair, label));
}

let sink = 0;
const baseline = () => {
  const read = parseBoardDocument(documentText);
  sink ^= serializeBoardDocument(read.boards, read.settings).length;
};

const compileLabel = `compileEditPlan of a ${STEPS}-step plan on ${CARDS} cards`;
const compilePair: [string, string] = ['parse+write', 'compile'];
describe(compileLabel, () => {
  bench('baseline: one parse plus write', ...measured('parse+write', compilePair, compileLabel, baseline));
  bench('compileEditPlan', ...measured('compile', compilePair, compileLabel, () => {
    sink ^= compile().actions.length;
  }));
});

const roundTripLabel = `checkRoundTrip of ${CARDS} cards`;
const roundTripPair: [string, string] = ['parse+write (round trip)', 'checkRoundTrip'];
describe(roundTripLabel, () => {
  bench('baseline: one parse plus write', ...measured('parse+write (round trip)', roundTripPair, roundTripLabel, baseline));
  bench('checkRoundTrip', ...measured('checkRoundTrip', roundTripPair, roundTripLabel, () => {
    sink ^= checkRoundTrip(boards, settings, false) === null ? 1 : 2;
  }));
});

if (sink === 0.5) console.log(sink);
