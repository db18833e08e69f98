// The story analysis of the boards the map shows, answered by the narrative worker.
import { useEffect, useRef, useState } from 'react';
import type { Board, DocumentSettings } from '../../document';
import { NarrativeWorkerRunner } from '../../story/narrativeClient';
import type { NarrativeAnalysis } from '../../story/playDocument';
import { cacheNarrativeAnalysis } from '../commands/analysisCache';

export interface StoryAnalysisState {
  analysis: NarrativeAnalysis | null;
  error: string | null;
  /** How many answers the worker gave; the status bar shows that one arrived. */
  answers: number;
  /** The shown analysis is of an earlier input; a newer one is being checked. */
  pending?: boolean;
}

export function useStoryAnalysis(boards: readonly Board[], activeBoard: number, settings: DocumentSettings, enabled: boolean): StoryAnalysisState {
  const runner = useRef<NarrativeWorkerRunner | null>(null);
  const [state, setState] = useState<StoryAnalysisState>({ analysis: null, error: null, answers: 0 });
  useEffect(() => () => runner.current?.cancel(), []);
  useEffect(() => {
    if (!enabled) return;
    runner.current ??= new NarrativeWorkerRunner();
    let live = true;
    setState((s) => (s.pending ? s : { ...s, pending: true }));
    const analysisSettings = {
      playMode: settings.playMode,
      cardSyntax: settings.cardSyntax,
      storyCues: settings.storyCues,
      storyCuePreferences: settings.storyCuePreferences,
    };
    runner.current
      .run([...boards] as Board[], activeBoard, analysisSettings, { scope: 'map' })
      .then((outcome) => {
        if (!live || 'stale' in outcome) return;
        if ('value' in outcome) {
          // A whole-document answer: story commands may use it instead of analysing again.
          cacheNarrativeAnalysis(boards, activeBoard, settings, outcome.value);
          setState((s) => ({ analysis: outcome.value, error: null, answers: s.answers + 1, pending: false }));
        }
        else setState((s) => ({ ...s, error: outcome.error, pending: false }));
      })
      .catch((error: unknown) => {
        if (live) setState((s) => ({ ...s, error: error instanceof Error ? error.message : String(error), pending: false }));
      });
    return () => {
      live = false;
    };
  }, [boards, activeBoard, settings, enabled]);
  return state;
}

/** Card id → story type of the analysed nodes. */
export function storyTypesOf(analysis: NarrativeAnalysis | null): Map<string, string> {
  const out = new Map<string, string>();
  for (const node of analysis?.doc.nodes ?? []) out.set(node.source.cardId, node.storyStart ? 'start' : node.type);
  return out;
}
