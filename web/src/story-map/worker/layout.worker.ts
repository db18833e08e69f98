// The story map's document-wide work off the page's thread: one request at a time, answered in order.
import { answerLayoutRequest, type LayoutRequest, type WorkerState } from './protocol';

const state: WorkerState = { kept: null };

self.onmessage = (event: MessageEvent<LayoutRequest>) => {
  self.postMessage(answerLayoutRequest(state, event.data));
};
