import { bench, describe } from 'vitest';
import { createDefaultDocumentSettings, parseBoardDocument, serializeBoardDocument } from '../src/document';

// BENCH_SMOKE keeps the smoke run of the test command short; scripts/bench runs it in full.
const env = (globalThis as { process?: { env: Record<string, string | undefined> } }).process?.env;
const smoke = Boolean(env?.BENCH_SMOKE);
const options = smoke ? { time: 20, warmupTime: 0, iterations: 5 } : {};

function generateDocument(boards: number, columns: number, cards: number): string {
  const lines = ['---', 'language: en', '---', ''];
  for (let b = 0; b < boards; b++) {
    lines.push(`# Board ${b}`);
    for (let c = 0; c < columns; c++) {
      lines.push('', `## Column ${c} ::blue`, '');
      for (let i = 0; i < cards; i++) {
        lines.push(
          `* Scene ${b}.${c}.${i}: Anna walks into the quiet room — “again”.`,
          '  She sees https://example.com/notes/the-red-door and // a note',
          '  ::!! ::2025-03-01 ::#people/anna ::#act-1',
        );
      }
    }
    lines.push('');
  }
  return lines.join('\n');
}

const text = smoke ? generateDocument(2, 3, 20) : generateDocument(10, 6, 100);
const document = parseBoardDocument(text);
const settings = createDefaultDocumentSettings();

describe('document read', () => {
  bench('baseline: split into lines', () => {
    text.split('\n').map((line) => line.trim());
  }, options);
  bench('parseBoardDocument', () => {
    parseBoardDocument(text);
  }, options);
});

describe('document write', () => {
  bench('baseline: join lines', () => {
    text.split('\n').join('\n');
  }, options);
  bench('serializeBoardDocument', () => {
    serializeBoardDocument(document.boards, settings);
  }, options);
});
