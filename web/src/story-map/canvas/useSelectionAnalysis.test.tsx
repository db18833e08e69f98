import { act, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createDefaultDocumentSettings, type Board } from '../../document';
import { board, card, column } from '../../story/testBoards';
import { cachedNarrativeAnalysis, clearNarrativeAnalysisCache } from '../commands/analysisCache';
import { fakeNarrativeWorkers } from '../testing/fakeNarrativeWorker';
import { createMapSelection, type MapSelectionStore } from './selectionStore';
import { ANALYSIS_QUIET_MS } from './useStoryAnalysis';
import { useSelectionAnalysis } from './useSelectionAnalysis';

const settings = createDefaultDocumentSettings();
// "X" is kept out of play, so only an analysis made for it knows it.
const boards: Board[] = [
  board('b', 'Tale', [column('c', 'Act', [card('A', 'Alpha', ['story', 'story/start']), card('B', 'Beta', ['story']), card('X', 'Side note', [], { play: false })])]),
];

function Harness({ selection, createWorker }: { selection: MapSelectionStore; createWorker: () => Worker }) {
  const analysis = useSelectionAnalysis(boards, 0, settings, true, selection, { createWorker });
  return (
    <output data-testid="made-for">
      {analysis.analysis ? `${[...(analysis.selectedCardIds ?? [])].join(',')}: ${analysis.analysis.doc.nodes.map((n) => n.source.cardId).join(',')}` : 'none'}
    </output>
  );
}

const shown = () => screen.getByTestId('made-for').textContent;
const quiet = () => act(() => vi.advanceTimersByTime(ANALYSIS_QUIET_MS));
const settle = (fn: () => void) => act(async () => fn());

beforeEach(() => {
  vi.useFakeTimers();
});
afterEach(() => {
  vi.useRealTimers();
  clearNarrativeAnalysisCache();
});

describe('the analysis of the map’s selection', () => {
  it('runs no worker while no card is selected, and one for the selected cards once they are', async () => {
    const { factory, workers } = fakeNarrativeWorkers();
    const selection = createMapSelection();
    render(<Harness selection={selection} createWorker={factory} />);
    await quiet();
    expect(workers).toHaveLength(0);
    // A selected node that is no card of the boards (a group frame, say) is not analysed.
    act(() => selection.getState().select(['frame']));
    await quiet();
    expect(workers).toHaveLength(0);

    act(() => selection.getState().select(['frame', 'X']));
    await quiet();
    expect(workers).toHaveLength(1);
    expect(workers[0]!.received[0]![3].selectedCardIds).toEqual(new Set(['X']));
    await settle(() => workers[0]!.answer());
    expect(shown()).toBe('X: A,B,X');
    // Story commands must not take an analysis that has excluded cards played in.
    expect(cachedNarrativeAnalysis({ boards, activeBoard: 0, settings }, 'map')).toBeNull();
  });

  it('drops the answer for a selection that has changed since, and stops when the selection is cleared', async () => {
    const { factory, workers } = fakeNarrativeWorkers();
    const selection = createMapSelection();
    render(<Harness selection={selection} createWorker={factory} />);
    act(() => selection.getState().select(['X']));
    await quiet();
    act(() => selection.getState().select(['B']));
    await quiet();
    expect(workers[0]!.terminated).toBe(true);
    await settle(() => workers[1]!.answer());
    await settle(() => workers[0]!.answer());
    expect(shown()).toBe('B: A,B');

    // The same cards in another order are the same selection.
    act(() => selection.getState().select(['B', 'A']));
    await quiet();
    act(() => selection.getState().select(['A', 'B']));
    await quiet();
    expect(workers).toHaveLength(3);

    act(() => selection.getState().select([]));
    await quiet();
    expect(workers[2]!.terminated).toBe(true);
    expect(workers).toHaveLength(3);
  });
});
