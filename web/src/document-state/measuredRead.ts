// Reading a document's text into the model, recorded as a User Timing measure so that the time a
// large document spends in the parser can be told apart from the rest of opening it.
import { readBoardDocument, type DocumentReadResult } from '../document';

export const DOCUMENT_PARSE_MEASURE = 'tessmarch:document-parse';

export function readDocumentMeasured(text: string): DocumentReadResult {
  const start = typeof performance !== 'undefined' ? performance.now() : 0;
  const read = readBoardDocument(text);
  try {
    performance.measure(DOCUMENT_PARSE_MEASURE, { start, detail: { characters: text.length } });
  } catch {
    // Timing is optional: a page without User Timing still opens its documents.
  }
  return read;
}
