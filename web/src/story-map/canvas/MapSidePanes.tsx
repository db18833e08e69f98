// The panes beside the canvas: the Sets panel, the linear view, and the card editor on the map.
import type { Board } from '../../document';
import type { DocumentSession } from '../../document-state';
import type { NarrativeAnalysis } from '../../story/playDocument';
import type { StoryMapLayout } from '../model/types';
import type { StoryMapStore } from '../store/storyMapStore';
import type { MapSelectionStore } from './selectionStore';

export interface MapSidePanesProps {
  store: StoryMapStore;
  session: DocumentSession;
  layout: StoryMapLayout;
  boards: readonly Board[];
  selection: MapSelectionStore;
  analysis: NarrativeAnalysis | null;
  editing: string | null;
  onEditing(id: string | null): void;
}

export function MapSidePanes(_props: MapSidePanesProps) {
  return null;
}
