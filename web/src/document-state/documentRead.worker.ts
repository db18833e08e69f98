// Reading a document's text off the page's thread: one text in, its read (or the error) out.
import { answerReadRequest, readAndClean } from './backgroundReadProtocol';

self.onmessage = (event: MessageEvent) => {
  self.postMessage(answerReadRequest(event.data, readAndClean));
};
