// The document's counts for a view, counted in slices between which the page answers. A small
// document is counted within the render that asks; a long one goes on in later tasks, and the
// counts it had before stand until the new ones are complete.
import { useEffect, useMemo, useRef, useState } from 'react';
import { DocumentCountJob, type CountJobInput, type DocumentCounts } from './countJob';
import { NO_COUNTS } from './countText';

/** Counting time per task, well inside a frame. */
export const COUNT_SLICE_MS = 8;

const NOTHING: DocumentCounts = { perBoard: new Map(), total: NO_COUNTS };

export function useDocumentCounts(input: CountJobInput, deps: readonly unknown[]): DocumentCounts {
  const memo = useRef(new WeakMap()).current;
  // eslint-disable-next-line react-hooks/exhaustive-deps
  const job = useMemo(() => new DocumentCountJob(input, memo), deps);
  const shown = useRef<DocumentCounts>(NOTHING);
  const [, setFinished] = useState<DocumentCountJob | null>(null);
  // The first slice runs here, so a document that fits in it shows its counts at once.
  if (!job.done) job.step(COUNT_SLICE_MS);
  useEffect(() => {
    if (job.done) return;
    let timer: ReturnType<typeof setTimeout>;
    const next = () => {
      if (job.step(COUNT_SLICE_MS)) setFinished(job);
      else timer = setTimeout(next, 0);
    };
    timer = setTimeout(next, 0);
    return () => clearTimeout(timer);
  }, [job]);
  if (job.done) shown.current = job.result;
  return shown.current;
}
