// The ink playthrough behind the player view: compiled on first use, followed through every
// new document, with the alerts that block input when the place cannot be kept.
import { useEffect, useRef, useState } from 'react';
import type { PlayDocument } from '../../story/playDocument';
import { followInkEdit, type RunningInk } from './inkFollow';
import { startInkSession } from './inkResume';

export type InkAlert = { kind: 'restart'; fresh: RunningInk } | { kind: 'compile'; errors: string[] };

export interface InkPlayback {
  running: RunningInk | null;
  compiling: boolean;
  /** Errors of a first compile that failed. */
  firstErrors: string[] | null;
  alert: InkAlert | null;
  notice: boolean;
  /** Re-renders after the session moved. */
  touch: () => void;
  restartWithChanges: () => void;
  dismissNotice: () => void;
}

export function useInkPlayback(doc: PlayDocument): InkPlayback {
  const [running, setRunning] = useState<RunningInk | null>(null);
  const [compiling, setCompiling] = useState(true);
  const [firstErrors, setFirstErrors] = useState<string[] | null>(null);
  const [alert, setAlert] = useState<InkAlert | null>(null);
  const [notice, setNotice] = useState(false);
  const [, setVersion] = useState(0);
  const runningRef = useRef<RunningInk | null>(null);

  useEffect(() => {
    let cancelled = false;
    setCompiling(true);
    const previous = runningRef.current;
    const adopt = (next: RunningInk) => {
      runningRef.current = next;
      setRunning(next);
    };
    void (async () => {
      if (!previous) {
        const started = await startInkSession(doc).catch((error: unknown) => ({
          session: null,
          outcome: { errors: [error instanceof Error ? error.message : String(error)] },
          knotNames: {},
        }));
        if (cancelled) return;
        if (started.session) {
          adopt({ session: started.session, doc, knotNames: started.knotNames });
          setFirstErrors(null);
        } else setFirstErrors(started.outcome.errors);
      } else {
        const outcome = await followInkEdit(previous, doc);
        if (cancelled) return;
        if (outcome.kind === 'restart') setAlert({ kind: 'restart', fresh: outcome.fresh });
        else if (outcome.kind === 'compile-failed') setAlert({ kind: 'compile', errors: outcome.errors });
        else {
          adopt(outcome.running);
          setAlert(null);
          if (outcome.notice) setNotice(true);
        }
      }
      setCompiling(false);
    })();
    return () => {
      cancelled = true;
    };
  }, [doc]);

  return {
    running,
    compiling,
    firstErrors,
    alert,
    notice,
    touch: () => setVersion((v) => v + 1),
    restartWithChanges: () => {
      if (alert?.kind !== 'restart') return;
      runningRef.current = alert.fresh;
      setRunning(alert.fresh);
      setAlert(null);
    },
    dismissNotice: () => setNotice(false),
  };
}
