import { bench, describe } from 'vitest';
import { createDefaultBoardSettings, type Board, type Card } from '../src/document';
import { compileInk } from '../src/play/ink/inkCompile';
import { resumeAfterEdit, startInkSession, knotMapOf } from '../src/play/ink/inkResume';
import { mapNodeIds } from '../src/play/playerState';
import { analyzeNarrative, type PlayDocument } from '../src/story';
import { exportInk } from '../src/story-export/inkExport';
import { Samples } from './samples';

// Keeping the place in the ink engine after a structural edit: compiling the edited story's ink
// export and replaying a 300-step playthrough on it, against compiling the same text alone,
// measured in the same run and printed as a ratio with the size of the recorded states.
const env = (globalThis as { process?: { env: Record<string, string | undefined> } }).process?.env;
const smoke = Boolean(env?.BENCH_SMOKE);
const size = smoke ? { columns: 2, cards: 20, steps: 30 } : { columns: 10, cards: 300, steps: 300 };
const timing = smoke ? { time: 0, iterations: 1, warmupTime: 0, warmupIterations: 0 } : { time: 0, iterations: 5, warmupTime: 0, warmupIterations: 1 };

function boards(edited: boolean): Board[] {
  const columns = [];
  let n = 0;
  for (let c = 0; c < size.columns; c++) {
    const items: Card[] = [];
    for (let i = 0; i < size.cards; i++, n++) {
      const tags = ['story', `id/s${n}`];
      if (n === 0) tags.push('story/start', 'vn/character/anna/Anna', 'vn/var/gold/0');
      if (i % 10 === 0) tags.push('vn/scene/bg_room', 'vn/show/anna/happy/left', 'vn/play/music/theme.ogg');
      if (i % 7 === 3) tags.push('vn/set/"gold += 1"');
      if (edited && n === 5) tags.push('vn/set/"gold += 2"');
      items.push({ id: `k${n}`, text: `The room ${n}.\nAnna: rain on the window`, important: 0, dueDate: null, tags, kind: 'card', groupId: null });
    }
    columns.push({ id: `c${c}`, name: `Column ${c + 1}`, isArchive: false, items, tint: null });
  }
  return [{ id: 'b0', name: 'Board', settings: createDefaultBoardSettings(), columns }];
}

const settings = { playMode: { namespace: 'vn' }, cardSyntax: 'markdown' };
const analysed = (b: Board[]): PlayDocument => analyzeNarrative(b, 0, settings).doc;
const before = analysed(boards(false));
const after = analysed(boards(true));
const editedText = exportInk(after, { nodeTags: true, cueMode: 'omit', headingMode: 'omit' }).files[0]!.content;

const previous = await startInkSession(before);
if (!previous.session) throw new Error(previous.outcome.errors.join('\n'));
for (let i = 1; i < size.steps; i++) previous.session.advance();
if (previous.session.steps.length !== size.steps) throw new Error(`recorded ${previous.session.steps.length} steps`);
const statesBytes = previous.session.stateBefore.reduce((sum, p) => sum + p.state.length, 0);
const nodeIds = mapNodeIds(before, after);

const samples = new Samples();
function report(): void {
  samples.once('report', ['compile', 'resume'], () => {
    const base = samples.median('compile');
    console.log(
      `ink resume bench (${before.nodes.length} cards, ${size.steps} steps): compile alone ${base.toFixed(1)} ms; ` +
        `compile + resumeAfterEdit ${samples.median('resume').toFixed(1)} ms, ratio ${(samples.median('resume') / base).toFixed(2)}; ` +
        `recorded states ${(statesBytes / 1024 / 1024).toFixed(1)} MiB (${Math.round(statesBytes / size.steps / 1024)} KiB a step)`,
    );
  });
}
function measured(name: string, run: () => Promise<void>) {
  return samples.measure(name, run, timing, report);
}

describe(`ink: resuming ${size.steps} steps over ${before.nodes.length} cards`, () => {
  bench('baseline: inkjs compile of the edited export', ...measured('compile', async () => {
    const outcome = await compileInk(editedText);
    if (!outcome.story) throw new Error(outcome.errors.join('\n'));
  }));
  bench('startInkSession + resumeAfterEdit after a structural edit', ...measured('resume', async () => {
    const next = await startInkSession(after);
    const knots = knotMapOf(before, after, previous.knotNames, next.knotNames);
    const result = resumeAfterEdit(next.session!, previous.session!, nodeIds, knots);
    if (result !== 'current') throw new Error(`resumed ${result}`);
  }));
});
