import { afterEach, describe, expect, it } from 'vitest';
import { DOCUMENT_PARSE_MEASURE, readDocumentMeasured } from './measuredRead';

describe('readDocumentMeasured', () => {
  afterEach(() => performance.clearMeasures(DOCUMENT_PARSE_MEASURE));

  it('reads the document and records one parse measure with its size', () => {
    const text = '# Plot\n\n## Ideas\n\n* First\n* Second\n';
    const read = readDocumentMeasured(text);
    expect(read.document.boards[0]!.columns[0]!.items.map((c) => c.text)).toEqual(['First', 'Second']);
    const measures = performance.getEntriesByName(DOCUMENT_PARSE_MEASURE, 'measure') as PerformanceMeasure[];
    expect(measures).toHaveLength(1);
    expect(measures[0]!.duration).toBeGreaterThanOrEqual(0);
    expect(measures[0]!.detail).toEqual({ characters: text.length });
  });
});
