// The story analysis of the selected cards, run beside the whole document's while cards are
// selected: explicitly excluded cards that are selected take part in it.
import { useMemo } from 'react';
import { useStore } from 'zustand';
import type { Board, DocumentSettings } from '../../document';
import type { NarrativeAnalysis } from '../../story/playDocument';
import type { MapSelectionStore } from './selectionStore';
import { useStoryAnalysis, type StoryAnalysis, type StoryAnalysisOptions } from './useStoryAnalysis';

/** The selected ids that are cards of the boards, in selection order. */
export function selectedCardsOf(ids: readonly string[], boards: readonly Board[]): string[] {
  const cards = new Set(boards.flatMap((b) => b.columns.flatMap((c) => c.items.map((i) => i.id))));
  return ids.filter((id) => cards.has(id));
}

export function useSelectionAnalysis(
  boards: readonly Board[],
  activeBoard: number,
  settings: DocumentSettings,
  enabled: boolean,
  selection: MapSelectionStore,
  options: Pick<StoryAnalysisOptions, 'createWorker' | 'gate'> = {},
): StoryAnalysis {
  const ids = useStore(selection, (s) => s.ids);
  // Keyed by the members alone, so reordering the selection does not analyse again.
  const key = useMemo(() => [...new Set(selectedCardsOf(ids, boards))].sort().join('\n'), [ids, boards]);
  const selectedCardIds = useMemo(() => (key ? new Set(key.split('\n')) : undefined), [key]);
  return useStoryAnalysis(boards, activeBoard, settings, enabled && !!selectedCardIds, { ...options, selectedCardIds });
}

/** What the selection's views need of its analysis. */
export type SelectionAnalysis = Pick<StoryAnalysis, 'analysis' | 'selectedCardIds'>;

/** The selection's analysis when it was made for exactly these cards, else the whole document's. */
export function analysisForCards(
  selectionAnalysis: SelectionAnalysis | null | undefined,
  whole: NarrativeAnalysis | null,
  cards: readonly string[],
): NarrativeAnalysis | null {
  const made = selectionAnalysis?.selectedCardIds;
  if (!selectionAnalysis?.analysis || !made) return whole;
  const wanted = new Set(cards);
  return wanted.size === made.size && [...wanted].every((id) => made.has(id)) ? selectionAnalysis.analysis : whole;
}
