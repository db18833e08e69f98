// One narrative analysis off the page's thread: one message in, one answer out.
import { analyzeNarrative } from './narrative';
import { answerNarrativeRequest } from './narrativeWorkerProtocol';

self.onmessage = (event: MessageEvent) => {
  self.postMessage(answerNarrativeRequest(event.data, analyzeNarrative));
};
