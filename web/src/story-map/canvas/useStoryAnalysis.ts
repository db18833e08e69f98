// The story analysis of the boards the map shows, answered by the narrative worker: a new input
// waits for a short quiet, then gets a worker of its own that ends with its one answer.
import { useCallback, useEffect, useRef, useState } from 'react';
import type { Board, DocumentSettings } from '../../document';
import type { AnalysisOptions } from '../../story/narrative';
import { createNarrativeWorker, NarrativeWorkerRunner, type WorkerFactory } from '../../story/narrativeClient';
import type { NarrativeAnalysis } from '../../story/playDocument';
import { cacheNarrativeAnalysis } from '../commands/analysisCache';
import type { GestureGate } from './gestureGate';

/** Edits come in bursts; a worker starts only once the input has been still this long. */
export const ANALYSIS_QUIET_MS = 150;

export interface StoryAnalysisState {
  analysis: NarrativeAnalysis | null;
  error: string | null;
  /** How many answers the worker gave; the status bar shows that one arrived. */
  answers: number;
  /** The shown analysis is of an earlier input; a newer one is being checked. */
  pending?: boolean;
  /** The selection the shown analysis was made for, when it was made for one. */
  selectedCardIds?: ReadonlySet<string>;
}

export interface StoryAnalysis extends StoryAnalysisState {
  /** Analyses the current input again, after a failure. */
  retry(): void;
}

export interface StoryAnalysisOptions {
  /** Makes the worker; tests give a fake. */
  createWorker?: WorkerFactory;
  /** The selection's own analysis; its answers describe part of the document only. */
  selectedCardIds?: ReadonlySet<string>;
  translation?: AnalysisOptions['translation'];
  /** Holds the start of a run and the uptake of its answer while a gesture on the map runs. */
  gate?: Pick<GestureGate, 'afterGestures' | 'cancel'>;
}

const runNow = { afterGestures: (_key: object, run: () => void) => run(), cancel: () => {} };

export function useStoryAnalysis(
  boards: readonly Board[],
  activeBoard: number,
  settings: DocumentSettings,
  enabled: boolean,
  options: StoryAnalysisOptions = {},
): StoryAnalysis {
  const { createWorker = createNarrativeWorker, selectedCardIds, translation, gate = runNow } = options;
  const [keys] = useState(() => ({ start: {}, answer: {} }));
  const runner = useRef<NarrativeWorkerRunner | null>(null);
  const [state, setState] = useState<StoryAnalysisState>({ analysis: null, error: null, answers: 0 });
  const [attempt, setAttempt] = useState(0);
  // Inputs are numbered so that only the answer for the newest one ends the checking.
  const latest = useRef(0);
  useEffect(
    () => () => {
      runner.current?.cancel();
      runner.current = null;
    },
    [],
  );
  useEffect(() => {
    if (!enabled) {
      // Nothing to analyse now (a selection analysis with nothing selected): stop what runs.
      runner.current?.cancel();
      setState((s) => (s.pending ? { ...s, pending: false } : s));
      return;
    }
    const input = ++latest.current;
    setState((s) => (s.pending ? s : { ...s, pending: true }));
    const start = () => {
      runner.current ??= new NarrativeWorkerRunner(createWorker);
      const analysisSettings = {
        playMode: settings.playMode,
        cardSyntax: settings.cardSyntax,
        storyCues: settings.storyCues,
        storyCuePreferences: settings.storyCuePreferences,
      };
      const request: AnalysisOptions = { scope: 'map' };
      if (selectedCardIds) request.selectedCardIds = selectedCardIds;
      if (translation) request.translation = translation;
      void runner.current.run([...boards] as Board[], activeBoard, analysisSettings, request).then((outcome) => {
        // The runner has one worker at a time, so an answer that is not stale is the newest started.
        if ('stale' in outcome) return;
        const pending = input !== latest.current;
        if ('value' in outcome) {
          // A whole-document answer: story commands may use it instead of analysing again.
          if (!selectedCardIds && !translation) cacheNarrativeAnalysis(boards, activeBoard, settings, outcome.value);
          gate.afterGestures(keys.answer, () => setState((s) => ({ analysis: outcome.value, error: null, answers: s.answers + 1, pending, selectedCardIds })));
        } else gate.afterGestures(keys.answer, () => setState((s) => ({ ...s, error: outcome.error, pending })));
      });
    };
    const timer = setTimeout(() => gate.afterGestures(keys.start, start), ANALYSIS_QUIET_MS);
    return () => {
      clearTimeout(timer);
      gate.cancel(keys.start);
    };
  }, [boards, activeBoard, settings, enabled, createWorker, selectedCardIds, translation, attempt, gate, keys]);
  const retry = useCallback(() => setAttempt((n) => n + 1), []);
  return { ...state, retry };
}

/** Card id → story type of the analysed nodes. */
export function storyTypesOf(analysis: NarrativeAnalysis | null): Map<string, string> {
  const out = new Map<string, string>();
  for (const node of analysis?.doc.nodes ?? []) out.set(node.source.cardId, node.storyStart ? 'start' : node.type);
  return out;
}
