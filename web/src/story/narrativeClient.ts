// Running the analysis for the story map: a worker per input, dropped as soon as it
// answers or the input changes, and a single-slot cache that main-thread callers of
// the same boards share.
import type { Board } from '../document';
import { analyzeNarrative, type AnalysisOptions, type AnalysisSettings } from './narrative';
import type { NarrativeAnswer, NarrativeRequest } from './narrativeWorkerProtocol';
import { anyBoardPlayFlag } from './playBoard';
import type { NarrativeAnalysis } from './playDocument';

export const WORKER_LOAD_FAILED = 'Story analysis could not be loaded.';

export type NarrativeOutcome = NarrativeAnswer | { stale: true };

export type WorkerFactory = () => Worker;

export const createNarrativeWorker: WorkerFactory = () =>
  new Worker(new URL('./narrative.worker.ts', import.meta.url), { type: 'module', name: 'narrative.worker' });

interface CacheSlot {
  boards: readonly Board[];
  activeBoardIndex: number;
  settings: [unknown, unknown, unknown, unknown];
  value: NarrativeAnalysis;
}

let cache: CacheSlot | null = null;

function settingsKey(settings: AnalysisSettings): [unknown, unknown, unknown, unknown] {
  return [settings.playMode, settings.cardSyntax, settings.storyCues, settings.storyCuePreferences];
}

function cacheable(options: AnalysisOptions & { translation?: unknown }): boolean {
  return options.translation === undefined && options.selectedCardIds === undefined;
}

export function rememberAnalysis(
  boards: readonly Board[],
  activeBoardIndex: number,
  settings: AnalysisSettings,
  options: AnalysisOptions,
  value: NarrativeAnalysis,
): void {
  if (!cacheable(options)) return;
  cache = { boards, activeBoardIndex, settings: settingsKey(settings), value };
}

export function clearNarrativeCache(): void {
  cache = null;
}

/** The analysis on this thread, taken from the cache when the same inputs were analysed last. */
export function analyzeNarrativeCached(
  boards: readonly Board[],
  activeBoardIndex: number,
  settings: AnalysisSettings,
  options: AnalysisOptions = {},
): NarrativeAnalysis {
  const key = settingsKey(settings);
  const scopeFits = (options.scope ?? 'map') === 'map' || anyBoardPlayFlag(boards);
  if (
    cache &&
    cacheable(options) &&
    scopeFits &&
    cache.boards === boards &&
    cache.activeBoardIndex === activeBoardIndex &&
    cache.settings.every((value, i) => value === key[i])
  ) {
    return cache.value;
  }
  return analyzeNarrative(boards, activeBoardIndex, settings, options);
}

/** The error's message, or the load failure, and where in the worker's script it happened when known. */
function errorEventText(event: ErrorEvent): string {
  const message = event.message || WORKER_LOAD_FAILED;
  return event.filename ? `${message} (${event.filename}:${event.lineno})` : message;
}

/** At most one worker at a time; a newer request makes the older one's answer stale. */
export class NarrativeWorkerRunner {
  private current: { worker: Worker | null; settle: (outcome: NarrativeOutcome) => void } | null = null;

  constructor(private readonly createWorker: WorkerFactory = createNarrativeWorker) {}

  run(...request: NarrativeRequest): Promise<NarrativeOutcome> {
    this.cancel();
    return new Promise((resolve) => {
      const job: { worker: Worker | null; settle: (outcome: NarrativeOutcome) => void } = { worker: null, settle: () => {} };
      let done = false;
      job.settle = (outcome) => {
        if (done) return;
        done = true;
        job.worker?.terminate();
        if (this.current === job) this.current = null;
        if ('value' in outcome) rememberAnalysis(...request, outcome.value);
        resolve(outcome);
      };
      this.current = job;
      try {
        job.worker = this.createWorker();
      } catch (error) {
        job.settle({ error: error instanceof Error ? error.message : String(error) });
        return;
      }
      job.worker.onmessage = (event: MessageEvent<NarrativeAnswer>) => job.settle(event.data);
      job.worker.onerror = (event: ErrorEvent) => job.settle({ error: errorEventText(event) });
      job.worker.postMessage(request);
    });
  }

  /** Ends the running worker; its caller is answered as stale. */
  cancel(): void {
    this.current?.settle({ stale: true });
  }
}
