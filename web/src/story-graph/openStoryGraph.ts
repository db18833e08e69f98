// Opens the story graph of a document window's active board, as a dialog or a window of its own.
import type { DocumentWindowState } from '../document-state';
import { storyGraphPayloadOf } from '../workspace/storyGraphPayload';
import type { SurfaceRequest } from '../workspace/surfaceRequest';

export function openStoryGraph(state: DocumentWindowState, present: (request: SurfaceRequest) => void): void {
  present({ kind: 'storyGraph', payload: storyGraphPayloadOf(state) });
}
