import { describe, expect, it } from 'vitest';
import { analyzeNarrative } from '../../story';
import { mapScope } from '../workspace/mapRequests';
import { healthAnalysisOf } from '../workspace/useMapAiCommands';
import { allCards, cardStarting, STORY, stateFrom } from '../testing/documents';
import { askSubjects, subjectRequest } from './mapAskSubjects';
import { mapStoryRequest, storyIntentsFor } from './mapStoryRequest';

const state = stateFrom(STORY.replace('::#from/intro', '::#from/ghost'));
const boards = state.boards;
const analysis = analyzeNarrative(boards, 0, state.settings, { scope: 'map' });
const start = cardStarting(boards, 'Start').id;
const platform = cardStarting(boards, 'Platform').id;
const reference = cardStarting(boards, 'Reference').id;
const scenes = boards[0]!.columns[0]!.id;
const names: Record<string, string> = { [start]: 'start', [platform]: 'platform', [reference]: 'reference', [scenes]: 'scenes' };
const named = (ids: readonly string[]) => ids.map((id) => names[id] ?? id);

describe('what the map offers for a selection', () => {
  it.each([
    { selected: [], asks: ['selection', 'health'], edits: [] },
    { selected: [reference], asks: ['selection'], edits: ['continue', 'branch'] },
    { selected: [platform], asks: ['selection', 'health', 'route'], edits: ['continue', 'branch', 'repair'] },
    { selected: [start, platform], asks: ['selection', 'health', 'relationship'], edits: ['continue', 'bridge', 'branch', 'repair'] },
  ])('$selected.length selected: $asks / $edits', ({ selected, asks, edits }) => {
    const scope = mapScope(boards, selected);
    expect(askSubjects(analysis, selected, scope)).toEqual(asks);
    expect(storyIntentsFor(selected, scope.cardIds, analysis.health.issues)).toEqual(edits);
  });

  it.each([
    { name: 'made for exactly the selected card', madeFor: () => [reference], own: true },
    { name: 'made for other cards', madeFor: () => [start], own: false },
  ])('asks about Story Health with the selection\'s own analysis when it was $name', ({ madeFor, own }) => {
    const finding = { code: 'test_finding', severity: 'warning' as const, message: 'Seen only with the selection.', cardId: reference, source: 'story-graph' as const };
    const selection = { analysis: { ...analysis, health: { ...analysis.health, issues: [finding] } }, selectedCardIds: new Set(madeFor()) };
    const health = healthAnalysisOf(analysis, [reference], boards, selection);
    const scope = mapScope(boards, [reference]);
    expect(askSubjects(analysis, [reference], scope, null, health).includes('health')).toBe(own);
    if (!own) return;
    const base = { mode: 'answer' as const, scopeKind: 'cards' as const, boardIndex: 0, columnIndex: 0, itemIndex: 0 };
    expect(subjectRequest(base, 'health', health, [reference], scope, (k) => k).contextText).toContain('Seen only with the selection.');
  });

  it('takes the second of two selected cards as the bridge target, and refuses a bridge from one card', () => {
    const two = mapStoryRequest(boards, [start, platform], mapScope(boards, [start, platform]), 'bridge', 'label', []);
    expect('request' in two && two.request.storyTask).toMatchObject({ intent: 'bridge', anchorId: start, targetId: platform, parentId: start });
    expect(mapStoryRequest(boards, [start], mapScope(boards, [start]), 'bridge', 'label', [])).toEqual({ refusal: 'ai.structural.selectTwo' });
    expect(mapStoryRequest(boards, [scenes], mapScope(boards, [scenes]), 'continue', 'label', [])).toEqual({ refusal: 'ai.structural.selectScene' });
  });

  it('places new scenes in a selected column and hands the model the verified diagnostics', () => {
    const made = mapStoryRequest(boards, [scenes, platform], mapScope(boards, [scenes, platform]), 'continue', 'label', analysis.health.issues);
    if (!('request' in made)) throw new Error('refused');
    expect(made.request.storyTask!.parentId).toBe(scenes);
    const [container, diagnostics] = made.request.contextText!.split('\n');
    expect(container).toBe('column: Scenes');
    expect(diagnostics).toMatch(/^Verified diagnostics: \[.*"cardId":"/);
    expect(named(made.request.cardIds!)).toEqual(expect.arrayContaining(['start', 'platform']));
  });

  it('asks about the relationship of two nodes with the edges between them', () => {
    const fine = stateFrom(STORY);
    const a = analyzeNarrative(fine.boards, 0, fine.settings, { scope: 'map' });
    const ids = [cardStarting(fine.boards, 'Start').id, cardStarting(fine.boards, 'Platform').id];
    const base = { mode: 'answer' as const, scopeKind: 'cards' as const, boardIndex: 0, columnIndex: 0, itemIndex: 0 };
    const request = subjectRequest(base, 'relationship', a, ids, mapScope(fine.boards, ids), (k) => k);
    expect(request.scopeKind).toBe('edge');
    expect(request.instruction).toBe('ai.map.edgeQuestion');
    const [head, edges] = request.contextText!.split('\n');
    expect(head).toBe(`Selected relationship endpoints: ${ids[0]}, ${ids[1]}`);
    expect(JSON.parse(edges!)).toEqual([expect.objectContaining({ source: ids[0], target: ids[1] })]);
    expect(allCards(fine.boards)).toHaveLength(3);
  });
});
