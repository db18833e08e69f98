// Starting an ink playthrough from a play document, and keeping the reader's place when
// the document changes under it.
import type { Story } from 'inkjs/engine/Story';
import type { PlayDocument } from '../../story/playDocument';
import { exportInk } from '../../story-export/inkExport';
import { mapNodeIds } from '../playerState';
import { compileInkFiles, type InkCompileOutcome } from './inkCompile';
import { InkSession, type InkStep } from './inkSession';

export interface InkStart {
  session: InkSession | null;
  outcome: InkCompileOutcome;
  knotNames: Record<string, string>;
}

export function stopBeatsOf(doc: PlayDocument): Set<string> {
  const out = new Set<string>();
  for (const node of doc.nodes) {
    if (node.comment && node.comment.trim() !== '') out.add(node.id);
    else if (node.lineComments && Object.values(node.lineComments).some((t) => t.trim() !== '')) out.add(node.id);
  }
  for (const w of doc.warnings) if (w.nodeId) out.add(w.nodeId);
  return out;
}

export async function startInkSession(doc: PlayDocument): Promise<InkStart> {
  // The play document's entry is where play starts (a chosen card, for one).
  const exported = exportInk(doc, { nodeTags: true, cueMode: 'omit', headingMode: 'omit', ...(doc.story.entryNodeId ? { entryNodeId: doc.story.entryNodeId } : {}) });
  const outcome = await compileInkFiles(exported.files, exported.mainPath);
  if (!outcome.story) return { session: null, outcome, knotNames: exported.knotNames };
  const session = new InkSession(outcome.story, {
    variableNames: exported.variableNames,
    variableOrder: Object.keys(doc.variables).sort(),
    stopBeats: stopBeatsOf(doc),
  });
  return { session, outcome, knotNames: exported.knotNames };
}

function withoutText(story: Story): string {
  return JSON.stringify(JSON.parse(story.ToJson() ?? 'null'), (_key, value: unknown) =>
    typeof value === 'string' && value.startsWith('^') ? '^' : value,
  );
}

export function sameExceptText(a: Story, b: Story): boolean {
  return withoutText(a) === withoutText(b);
}

const sameVariables = (a: InkStep, b: InkStep) => JSON.stringify(a.snapshot.variables) === JSON.stringify(b.snapshot.variables);

/** Replays every recorded step on a story that differs only in its text. */
export function restoreAfterTextEdit(next: InkSession, previous: InkSession): boolean {
  try {
    const steps: InkStep[] = [];
    for (let i = 0; i < previous.steps.length; i++) {
      const step = next.reread(i, previous.stateBefore[i]!, steps[i - 1]?.snapshot ?? null);
      const old = previous.steps[i]!;
      if (!step || step.nodeId !== old.nodeId || !sameVariables(step, old)) return false;
      // renamed choices are matched by the replay instead, which knows which one was taken
      const action = previous.actions[i + 1];
      if (action?.kind === 'choice' && JSON.stringify(next.state.choices.map((c) => c.text)) !== JSON.stringify(action.choices)) return false;
      steps.push(step);
    }
    next.runtimeErrors = [];
    next.adopt(steps, [...previous.stateBefore], [...previous.actions], previous.index, previous.initialSeed, previous.startKnot);
    return next.runtimeErrors.length === 0;
  } catch {
    return false;
  }
}

export type ResumeResult = 'current' | 'earlier' | 'unavailable';

function corresponds(oldId: string | null, newId: string | null, nodeIds: ReadonlyMap<string, string>): boolean {
  if (oldId === null || newId === null) return oldId === newId;
  return nodeIds.get(oldId) === newId;
}

/** Replays the recorded choices and advances on a changed story, as far as they still apply. */
export function resumeAfterEdit(
  next: InkSession,
  previous: InkSession,
  nodeIds: ReadonlyMap<string, string>,
  knots: ReadonlyMap<string, string>,
): ResumeResult {
  try {
    let knot: string | null = null;
    if (previous.startKnot !== null) {
      knot = knots.get(previous.startKnot) ?? null;
      if (knot === null) return 'unavailable';
    }
    if (!next.resetForReplay(previous.initialSeed, knot)) return 'unavailable';
    if (previous.index < 0 || next.runtimeErrors.length > 0) return 'unavailable';
    if (!corresponds(previous.steps[0]?.nodeId ?? null, next.steps[0]?.nodeId ?? null, nodeIds)) return 'unavailable';

    const giveUp = (good: number): ResumeResult => {
      next.cutAfter(good);
      return 'earlier';
    };
    for (let k = 1; k <= previous.index; k++) {
      const action = previous.actions[k]!;
      const before = next.steps.length;
      if (action.kind === 'choice') {
        const offered = next.state.choices;
        const chosen = action.choices[action.index];
        const byText = offered.filter((c) => c.text === chosen);
        let pick: number | null = byText.length === 1 ? byText[0]!.index : null;
        if (pick === null && offered.length === action.choices.length && offered.every((c, j) => j === action.index || c.text === action.choices[j])) {
          pick = action.index;
        }
        if (pick === null) return giveUp(next.index);
        next.choose(pick);
      } else {
        if (!next.canAdvance) return giveUp(next.index);
        next.advance();
      }
      const step = next.currentStep();
      if (next.steps.length === before || next.runtimeErrors.length > 0 || !corresponds(previous.steps[k]!.nodeId, step?.nodeId ?? null, nodeIds)) {
        return giveUp(before - 1);
      }
    }
    return 'current';
  } catch {
    return 'unavailable';
  }
}

/** old knot → new knot, through the node-id map of the two documents. */
export function knotMapOf(
  previousDoc: PlayDocument,
  nextDoc: PlayDocument,
  previousKnots: Record<string, string>,
  nextKnots: Record<string, string>,
): Map<string, string> {
  const ids = mapNodeIds(previousDoc, nextDoc);
  const out = new Map<string, string>();
  for (const [nodeId, knot] of Object.entries(previousKnots)) {
    const mapped = ids.get(nodeId);
    if (mapped && nextKnots[mapped]) out.set(knot, nextKnots[mapped]!);
  }
  return out;
}
