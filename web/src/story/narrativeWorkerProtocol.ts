// The narrative worker's message: the argument list of `analyzeNarrative`; its answer
// is {value} or {error} with the exception's text.
import type { Board } from '../document';
import type { AnalysisOptions, AnalysisSettings } from './narrative';
import type { NarrativeAnalysis } from './playDocument';

export type NarrativeRequest = [boards: Board[], activeBoardIndex: number, settings: AnalysisSettings, options: AnalysisOptions];
export type NarrativeAnswer = { value: NarrativeAnalysis } | { error: string };

export function answerNarrativeRequest(
  request: NarrativeRequest,
  analyze: (...args: NarrativeRequest) => NarrativeAnalysis,
): NarrativeAnswer {
  try {
    return { value: analyze(...request) };
  } catch (error) {
    return { error: error instanceof Error ? error.message : String(error) };
  }
}
