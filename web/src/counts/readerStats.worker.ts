// Counts story-map passages off the page's thread; one message per worker.
import { answerReaderStats } from './readerStats';

self.onmessage = (event: MessageEvent<unknown>) => {
  self.postMessage(answerReaderStats(event.data));
};
