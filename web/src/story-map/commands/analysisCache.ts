// One remembered narrative analysis of the whole document, so a command on an unchanged
// document need not analyse it again.
import type { Board, DocumentSettings } from '../../document';
import { type NarrativeAnalysis } from '../../story';
import { anyBoardPlayFlag } from '../../story/playBoard';

interface Entry {
  boards: readonly Board[];
  activeBoard: number;
  settings: DocumentSettings;
  analysis: NarrativeAnalysis;
}

let entry: Entry | null = null;

export function cacheNarrativeAnalysis(boards: readonly Board[], activeBoard: number, settings: DocumentSettings, analysis: NarrativeAnalysis): void {
  entry = { boards, activeBoard, settings, analysis };
}

/** The entry, when it was made of these very objects and answers for the scope. */
export function cachedNarrativeAnalysis(
  state: { boards: readonly Board[]; activeBoard: number; settings: DocumentSettings },
  scope: 'map' | 'play',
): NarrativeAnalysis | null {
  if (!entry) return null;
  const a = entry.settings;
  const b = state.settings;
  const same =
    entry.boards === state.boards &&
    entry.activeBoard === state.activeBoard &&
    a.playMode === b.playMode &&
    a.cardSyntax === b.cardSyntax &&
    a.storyCues === b.storyCues &&
    a.storyCuePreferences === b.storyCuePreferences;
  if (!same) return null;
  return scope === 'map' || anyBoardPlayFlag(state.boards) ? entry.analysis : null;
}

export function clearNarrativeAnalysisCache(): void {
  entry = null;
}
