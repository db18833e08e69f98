import { describe, expect, it } from 'vitest';
import { card } from '../testing/boards';
import { blurState, metadataLine, questionAndAnswer } from './cardDisplay';

describe('card display on the map', () => {
  it.each([
    ['everything', {}, { importance: '!!', due: '2026-05-01', tags: ['draft', 'story'] }],
    ['free tags only', { tagVisibility: 'free' as const }, { importance: '!!', due: '2026-05-01', tags: ['draft'] }],
    ['no dates, no importance', { showDates: false, showImportance: false, tagVisibility: 'none' as const }, null],
  ])('metadata line with %s', (_name, display, expected) => {
    expect(metadataLine(card('x', { important: 2, dueDate: '2026-05-01', tags: ['draft', 'story'] }), display)).toEqual(expected);
  });

  it('a "leitner" card shows its question and blurs its answer until revealed', () => {
    const c = card('What lights the harbour?\n\nThe lighthouse.', { blur: 'leitner' });
    expect(questionAndAnswer(c.text)).toEqual({ question: 'What lights the harbour?', answer: 'The lighthouse.' });
    expect(blurState(c, false, false)).toEqual({ title: false, body: 'answer' });
    expect(blurState(c, true, false)).toEqual({ title: false, body: 'answer' });
    expect(blurState(c, true, true)).toEqual({ title: false, body: 'none' });
  });

  it.each([
    ['always', false, { title: true, body: 'all' }],
    ['focus', false, { title: true, body: 'all' }],
    ['focus', true, { title: false, body: 'none' }],
  ] as const)('blur "%s", active %s', (blur, active, expected) => {
    expect(blurState(card('Text', { blur }), active, false)).toEqual(expected);
  });
});
