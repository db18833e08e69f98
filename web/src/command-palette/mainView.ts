// Which view fills the main area, as the palette's view filter needs it: the board surface
// reports it; the read view is read from the window state.
import type { DocumentWindowState } from '../document-state';
import type { CommandView } from './types';

let mapShown = false;

export function reportStoryMapShown(shown: boolean): void {
  mapShown = shown;
}

export function currentCommandView(state: Pick<DocumentWindowState, 'readView'>): CommandView {
  if (mapShown) return 'storyMap';
  return state.readView.active && state.readView.scope.kind === 'board' ? 'read' : 'board';
}
