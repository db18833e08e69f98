// The document-read worker's messages: {id, text} in; {id, read, nullRecords} or {id, error} out.
// The read's records keyed by names from the file have no prototype (a column called
// "constructor" must not find Object's); a copy between threads gives them one, so their places
// travel along and the page takes the prototype away again.
import { readBoardDocument, type DocumentReadResult } from '../document';
import { normalizeBoard } from './normalizeBoard';

export interface ReadRequest {
  id: number;
  text: string;
}

type Path = Array<string | number>;

export type ReadAnswer = { id: number; read: DocumentReadResult; nullRecords: Path[] } | { id: number; error: string };

function nullRecordsOf(value: unknown, path: Path, out: Path[]): void {
  if (value === null || typeof value !== 'object') return;
  if (Array.isArray(value)) {
    value.forEach((item, i) => {
      if (item !== null && typeof item === 'object') nullRecordsOf(item, [...path, i], out);
    });
    return;
  }
  if (Object.getPrototypeOf(value) === null) out.push(path);
  for (const key of Object.keys(value)) {
    const item = (value as Record<string, unknown>)[key];
    if (item !== null && typeof item === 'object') nullRecordsOf(item, [...path, key], out);
  }
}

/** The worker's read: the boards are cleaned there too, which the page would do while opening them. */
export function readAndClean(text: string): DocumentReadResult {
  const read = readBoardDocument(text);
  read.document.boards = read.document.boards.map(normalizeBoard);
  return read;
}

export function answerReadRequest(request: ReadRequest, read: (text: string) => DocumentReadResult): ReadAnswer {
  try {
    const result = read(request.text);
    const nullRecords: Path[] = [];
    nullRecordsOf(result, [], nullRecords);
    return { id: request.id, read: result, nullRecords };
  } catch (error) {
    return { id: request.id, error: error instanceof Error ? error.message : String(error) };
  }
}

/** The read of an answer as the worker made it. */
export function receivedRead(answer: Extract<ReadAnswer, { read: unknown }>): DocumentReadResult {
  for (const path of answer.nullRecords) {
    let at: unknown = answer.read;
    for (const key of path) at = (at as Record<string | number, unknown>)[key];
    if (at !== null && typeof at === 'object') Object.setPrototypeOf(at, null);
  }
  return answer.read;
}
