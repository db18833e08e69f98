// The records in ./contract are read by the backend's reader too (tests/docx_export): what the
// builder makes and what the types allow is what the backend accepts.
import { describe, expect, it } from 'vitest';
import { createDefaultDocumentSettings, DEFAULT_READ_VIEW_OPTIONS } from '../../document';
import { buildDocxExportDocument } from './buildDocument';
import { RECORD_EDGES } from './contract/recordEdges';
import { board, card, column } from './testBoards';

import manuscriptText from './contract/manuscript.md?raw';

// Read as text, so the comparison sees the files exactly as the backend's test does.
const files = import.meta.glob<string>('./contract/*.json', { query: '?raw', import: 'default', eager: true });
const readJson = (name: string): unknown => JSON.parse(files[`./contract/${name}`]!);

/** The record of a small manuscript: the one the backend's round trip writes and reads back. */
export function manuscriptRecord() {
  const text = manuscriptText;
  const boards = [
    board('Harbour Town', [column('Morning', [card(text)]), column('Night', [card('Lights out.\n\n1. first\n   1. second', { tags: ['#late'] })])]),
  ];
  return buildDocxExportDocument({
    boards: boards.map((b) => ({ board: b, sourceDocumentPath: '/w/Tides.md' })),
    options: DEFAULT_READ_VIEW_OPTIONS,
    documentPath: '/w/Tides.md',
    settings: createDefaultDocumentSettings(),
    build: { title: 'Tides', exportDate: '2025-03-02', pageSize: 'a4', template: 'research_dossier' },
  });
}

describe('the Word export contract', () => {
  it('the builder makes the manuscript record the backend reads', async () => {
    expect(await manuscriptRecord()).toEqual(readJson('manuscript.json'));
  });

  it('the edge record the types accept is the one the backend reads', () => {
    expect(readJson('record-edges.json')).toEqual(RECORD_EDGES);
  });
});
