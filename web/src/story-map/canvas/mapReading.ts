// The linear view's reading as the map's AI menu sees it, with how far the story analysis is.
import type { MapReading } from '../../ai/story/mapAskSubjects';
import type { ReaderShown } from '../reader/readerTrail';
import type { StoryAnalysisState } from './useStoryAnalysis';

export function mapReading(shown: ReaderShown | null, analysis: StoryAnalysisState): MapReading | null {
  if (!shown) return null;
  const status = analysis.pending || (!analysis.analysis && !analysis.error) ? 'pending' : analysis.error ? 'failed' : 'ready';
  const path = shown.sequence === 'path' ? shown.path : null;
  return { path, order: shown.sequence === 'path' ? null : shown.cardIds, analysis: status };
}
