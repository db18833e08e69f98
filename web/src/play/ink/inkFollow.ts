// What the ink player does with a new play document while a playthrough runs.
import type { PlayDocument } from '../../story/playDocument';
import { mapNodeIds } from '../playerState';
import { knotMapOf, restoreAfterTextEdit, resumeAfterEdit, sameExceptText, startInkSession, type InkStart } from './inkResume';
import type { InkSession } from './inkSession';

export interface RunningInk {
  session: InkSession;
  doc: PlayDocument;
  knotNames: Record<string, string>;
}

export type InkFollowOutcome =
  | { kind: 'current' | 'earlier'; running: RunningInk; notice: boolean }
  | { kind: 'restart'; fresh: RunningInk }
  | { kind: 'compile-failed'; errors: string[] };

export const EARLIER_NOTICE = 'Continued from the nearest earlier card because the edited passage could not be resumed.';

export async function followInkEdit(previous: RunningInk, doc: PlayDocument): Promise<InkFollowOutcome> {
  let started: InkStart;
  try {
    started = await startInkSession(doc);
  } catch (error) {
    return { kind: 'compile-failed', errors: [error instanceof Error ? error.message : String(error)] };
  }
  const { session } = started;
  if (session) {
    const running: RunningInk = { session, doc, knotNames: started.knotNames };
    if (sameExceptText(previous.session.story, session.story) && restoreAfterTextEdit(session, previous.session)) {
      return { kind: 'current', running, notice: false };
    }
    const knots = knotMapOf(previous.doc, doc, previous.knotNames, started.knotNames);
    const result = resumeAfterEdit(session, previous.session, mapNodeIds(previous.doc, doc), knots);
    if (result !== 'unavailable') return { kind: result, running, notice: result === 'earlier' };
  }
  // Compiled once more from scratch so "Restart with changes" starts clean.
  const fresh = await startInkSession(doc);
  if (fresh.session) return { kind: 'restart', fresh: { session: fresh.session, doc, knotNames: fresh.knotNames } };
  return { kind: 'compile-failed', errors: fresh.outcome.errors };
}
