import { act, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { createDefaultDocumentSettings, type Board } from '../../document';
import { initTranslations } from '../../i18n';
import { board, card, column } from '../../story/testBoards';
import { cachedNarrativeAnalysis, clearNarrativeAnalysisCache } from '../commands/analysisCache';
import { fakeNarrativeWorkers } from '../testing/fakeNarrativeWorker';
import { AnalysisStatus } from './AnalysisStatus';
import { createGestureGate, QUIET_MS } from './gestureGate';
import { ANALYSIS_QUIET_MS, useStoryAnalysis, type StoryAnalysisOptions } from './useStoryAnalysis';

const settings = createDefaultDocumentSettings();

function tale(...titles: string[]): Board[] {
  return [board('b', 'Tale', [column('c', 'Act', titles.map((title, i) => card(`k${i}`, title, i === 0 ? ['story', 'story/start'] : ['story'])))])];
}

function Harness({ boards, options }: { boards: Board[]; options: StoryAnalysisOptions }) {
  const analysis = useStoryAnalysis(boards, 0, settings, true, options);
  return (
    <div>
      <output data-testid="nodes">{analysis.analysis ? analysis.analysis.doc.nodes.map((n) => n.source.cardId).join(', ') : 'none'}</output>
      <AnalysisStatus pending={!!analysis.pending} error={analysis.error} onRetry={analysis.retry} />
    </div>
  );
}

const shownNodes = () => screen.getByTestId('nodes').textContent;
const checking = () => screen.queryByText('Checking…') !== null;
const quiet = (ms = ANALYSIS_QUIET_MS) => act(() => vi.advanceTimersByTime(ms));
const settle = (fn: () => void) => act(async () => fn());

beforeAll(() => {
  initTranslations('en');
});
beforeEach(() => {
  vi.useFakeTimers();
});
afterEach(() => {
  vi.useRealTimers();
  clearNarrativeAnalysisCache();
});

describe('the map’s story analysis', () => {
  it('starts one worker once the input has been quiet, keeping the last answer shown meanwhile', async () => {
    const { factory, workers } = fakeNarrativeWorkers();
    const first = tale('Gate');
    const view = render(<Harness boards={first} options={{ createWorker: factory }} />);
    expect(checking()).toBe(true);
    expect(screen.getByText('Preparing story connections and diagnostics… You can navigate and edit prose.')).toBeTruthy();
    await quiet();
    await settle(() => workers[0]!.answer());
    expect(shownNodes()).toBe('k0');
    expect(checking()).toBe(false);
    expect(workers[0]!.terminated).toBe(true);

    // A burst of edits, each sooner than the quiet period after the one before.
    view.rerender(<Harness boards={tale('Gate', 'Hall')} options={{ createWorker: factory }} />);
    await quiet(ANALYSIS_QUIET_MS - 10);
    const last = tale('Gate', 'Hall', 'Tower');
    view.rerender(<Harness boards={last} options={{ createWorker: factory }} />);
    await quiet(ANALYSIS_QUIET_MS - 10);
    expect(workers).toHaveLength(1);
    expect(checking()).toBe(true);
    expect(shownNodes()).toBe('k0');
    await quiet(10);
    expect(workers).toHaveLength(2);
    expect(workers[1]!.received[0]![0].flatMap((b) => b.columns[0]!.items.map((c) => c.text))).toEqual(['Gate', 'Hall', 'Tower']);
    await settle(() => workers[1]!.answer());
    expect(shownNodes()).toBe('k0, k1, k2');
    expect(checking()).toBe(false);
    // The whole document's answer is what story commands on these boards may reuse.
    expect(cachedNarrativeAnalysis({ boards: last, activeBoard: 0, settings }, 'map')?.doc.nodes).toHaveLength(3);
    expect(cachedNarrativeAnalysis({ boards: first, activeBoard: 0, settings }, 'map')).toBeNull();
  });

  it('never lets an older answer that arrives late replace a newer one', async () => {
    const { factory, workers } = fakeNarrativeWorkers();
    const view = render(<Harness boards={tale('Gate')} options={{ createWorker: factory }} />);
    await quiet();
    view.rerender(<Harness boards={tale('Gate', 'Hall')} options={{ createWorker: factory }} />);
    await quiet();
    expect(workers[0]!.terminated).toBe(true);
    await settle(() => workers[1]!.answer());
    await settle(() => workers[0]!.answer());
    expect(shownNodes()).toBe('k0, k1');
    expect(checking()).toBe(false);
  });

  it('shows an answer for an earlier input that comes while a newer one waits, and keeps checking', async () => {
    const { factory, workers } = fakeNarrativeWorkers();
    const view = render(<Harness boards={tale('Gate')} options={{ createWorker: factory }} />);
    await quiet();
    view.rerender(<Harness boards={tale('Gate', 'Hall')} options={{ createWorker: factory }} />);
    await settle(() => workers[0]!.answer());
    expect(shownNodes()).toBe('k0');
    expect(checking()).toBe(true);
    await quiet();
    await settle(() => workers[1]!.answer());
    expect(shownNodes()).toBe('k0, k1');
    expect(checking()).toBe(false);
  });

  it.each([
    { name: 'a worker that cannot be created', fault: 'create' as const, shown: 'Workers are disabled' },
    { name: 'a failing worker with a message', fault: { message: 'Unexpected token', filename: 'narrative.worker.js', lineno: 12 }, shown: 'Unexpected token (narrative.worker.js:12)' },
    { name: 'a failing worker without one', fault: { message: '', filename: 'narrative.worker.js', lineno: 1 }, shown: 'Story analysis could not be loaded. (narrative.worker.js:1)' },
  ])('reports $name and analyses again on Retry', async ({ fault, shown }) => {
    const { factory, workers } = fakeNarrativeWorkers();
    let refuse = fault === 'create';
    const createWorker = () => {
      if (refuse) throw new Error('Workers are disabled');
      return factory();
    };
    render(<Harness boards={tale('Gate')} options={{ createWorker }} />);
    await quiet();
    if (fault !== 'create') await settle(() => workers[0]!.fail(fault));
    expect(screen.getByText(shown)).toBeTruthy();
    expect(checking()).toBe(false);

    refuse = false;
    fireEvent.click(screen.getByRole('button', { name: 'Retry story analysis' }));
    expect(checking()).toBe(true);
    await quiet();
    await settle(() => workers.at(-1)!.answer());
    expect(shownNodes()).toBe('k0');
    expect(screen.queryByText(shown)).toBeNull();
    expect(screen.queryByRole('button', { name: 'Retry story analysis' })).toBeNull();
  });

  it('keeps an analysis of the selection out of the whole-document cache', async () => {
    const { factory, workers } = fakeNarrativeWorkers();
    const boards = tale('Gate', 'Hall');
    render(<Harness boards={boards} options={{ createWorker: factory, selectedCardIds: new Set(['k1']) }} />);
    await quiet();
    expect(workers[0]!.received[0]![3].selectedCardIds).toEqual(new Set(['k1']));
    await settle(() => workers[0]!.answer());
    expect(shownNodes()).not.toBe('none');
    expect(cachedNarrativeAnalysis({ boards, activeBoard: 0, settings }, 'map')).toBeNull();
  });
  it('starts no worker and shows no answer while a gesture on the map runs', async () => {
    const { factory, workers } = fakeNarrativeWorkers();
    const gate = createGestureGate();
    const options = { createWorker: factory, gate };
    const view = render(<Harness boards={tale('Gate')} options={options} />);
    gate.begin('pointer');
    await quiet();
    expect(workers).toHaveLength(0);
    gate.end('pointer');
    await quiet(QUIET_MS);
    expect(workers).toHaveLength(1);

    view.rerender(<Harness boards={tale('Gate', 'Hall')} options={options} />);
    await quiet();
    gate.begin('wheel');
    await settle(() => workers[1]!.answer());
    expect(shownNodes()).toBe('none');
    gate.end('wheel');
    await quiet(QUIET_MS);
    expect(shownNodes()).toBe('k0, k1');
    expect(checking()).toBe(false);
  });
});
