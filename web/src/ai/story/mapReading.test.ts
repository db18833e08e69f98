import { describe, expect, it } from 'vitest';
import { analyzeNarrative } from '../../story';
import { storyPath } from '../../story-map/reader/storyPath';
import { mapScope } from '../workspace/mapRequests';
import { cardStarting, STORY, stateFrom } from '../testing/documents';
import { askSubjects, subjectRefusal, subjectRequest, type MapReading } from './mapAskSubjects';
import { mapDraftRequest } from './mapStoryRequest';

const state = stateFrom(STORY);
const boards = state.boards;
const analysis = analyzeNarrative(boards, 0, state.settings, { scope: 'map' });
const start = cardStarting(boards, 'Start').id;
const platform = cardStarting(boards, 'Platform').id;
const reference = cardStarting(boards, 'Reference').id;
const path = storyPath({ doc: analysis.doc, waypointCards: [start], decisions: new Map(), stopAtLast: false });
const base = { mode: 'answer' as const, scopeKind: 'map' as const, boardIndex: 0, columnIndex: 0, itemIndex: null };
const reading = (over: Partial<MapReading>): MapReading => ({ path: null, order: null, analysis: 'ready', ...over });

describe('the linear view as a subject of the map', () => {
  it('hands the walked path to the model visit by visit', () => {
    const request = subjectRequest(base, 'path', analysis, [], mapScope(boards, []), (k) => k, reading({ path }));
    expect(request).toMatchObject({ scopeKind: 'path', contextKind: 'reading_path', cardIds: [start, platform] });
    expect(request.contextText).toBe(
      [
        'Observed reader path (only this sequence was visited; other incoming branches are alternatives):',
        `[card:${start}] visit intro@0`,
        'Start\n\nThe train stops.',
        'Variables after this beat: {}',
        `Available choices: [{"id":null,"text":"Continue","target":"platform"}]`,
        '',
        `[card:${platform}] visit platform@0`,
        'Platform\n\nFog everywhere.',
        'Variables after this beat: {}',
        'Available choices: []',
      ].join('\n'),
    );
  });

  it('hands the reader order on as document order, not as a played path', () => {
    const request = subjectRequest(base, 'reader', analysis, [], mapScope(boards, []), (k) => k, reading({ order: [reference, start] }));
    expect(request).toMatchObject({ scopeKind: 'cards', contextKind: 'reader_order', cardIds: [reference, start] });
    expect(request.contextText).toBe(`Reader document order (not an observed playable path): [card:${reference}] → [card:${start}]`);
  });

  it.each([
    { name: 'no linear view', reading: null, offered: ['selection'] },
    { name: 'a walked path', reading: reading({ path }), offered: ['selection', 'path'] },
    { name: 'a path that found no start', reading: reading({ path: { ...path, steps: [] } }), offered: ['selection'] },
    { name: 'an order of passages', reading: reading({ order: [start] }), offered: ['selection', 'reader'] },
    { name: 'an empty order', reading: reading({ order: [] }), offered: ['selection'] },
  ])('offers $offered with $name', ({ reading: r, offered }) => {
    expect(askSubjects(analysis, [], mapScope(boards, []), r).filter((s) => s !== 'health')).toEqual(offered);
  });

  it.each([
    { analysis: 'ready' as const, refusal: null },
    { analysis: 'pending' as const, refusal: 'storyTools.analysis.preparing' },
    { analysis: 'failed' as const, refusal: 'ai.map.pathUnavailable' },
  ])('a path request while the analysis is $analysis is refused with $refusal', ({ analysis: status, refusal }) => {
    expect(subjectRefusal('path', reading({ path, analysis: status }))).toBe(refusal);
    expect(subjectRefusal('reader', reading({ order: [start], analysis: status }))).toBeNull();
  });
});

describe('drafting after a card on the map', () => {
  const archived = stateFrom(STORY.replace('## Archive\n', '## Archive\n\n* Old draft\n'));
  const old = cardStarting(archived.boards, 'Old draft').id;
  const scenes = boards[0]!.columns[0]!.id;
  it.each([
    { name: 'one card', boards, selected: [start], editable: true, offered: true },
    { name: 'a read-only document', boards, selected: [start], editable: false, offered: false },
    { name: 'two cards', boards, selected: [start, platform], editable: true, offered: false },
    { name: 'a column', boards, selected: [scenes], editable: true, offered: false },
    { name: 'nothing', boards, selected: [], editable: true, offered: false },
    { name: 'a card in the archive', boards: archived.boards, selected: [old], editable: true, offered: false },
  ])('$name: offered $offered', ({ boards: b, selected, editable, offered }) => {
    expect(mapDraftRequest(b, selected, editable, 'label') !== null).toBe(offered);
  });

  it('drafts into the card column, right after the anchor', () => {
    expect(mapDraftRequest(boards, [start], true, 'Cards · 1 card · current')).toEqual({
      mode: 'cards', scopeKind: 'column', boardIndex: 0, columnIndex: 0, itemIndex: 1, cardId: start, cardIds: [start], scopeLabel: 'Cards · 1 card · current',
    });
  });
});
