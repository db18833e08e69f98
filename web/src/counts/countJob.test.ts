import { renderHook, act } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { readBoardDocument, type Board } from '../document';
import { countBoard, countDocument } from './aggregate';
import { DocumentCountJob, type CountJobInput } from './countJob';
import { useDocumentCounts } from './useDocumentCounts';

const board = (name: string, columns: number, words = 'three small words') =>
  `# ${name}\n\n` + Array.from({ length: columns }, (_, i) => `## Column ${i}\n\n* ${words} ${i}\n\n* more\n\n`).join('');
const boardsOf = (...texts: string[]): Board[] => readBoardDocument(texts.join('\n')).document.boards;

/** A clock that moves on by `step` ms each time it is read: each slice then counts one column. */
const ticking = (step: number) => {
  let at = 0;
  return () => (at += step);
};

const input = (boards: Board[], shown: (b: Board) => boolean = () => true, totalShown = true): CountJobInput => ({
  boards,
  options: { boards },
  shown,
  totalShown,
});

function runToEnd(job: DocumentCountJob, budget: number): number {
  let slices = 1;
  while (!job.step(budget)) slices++;
  return slices;
}

describe('counting a document in slices', () => {
  it('adds up to what one pass counts, over as many slices as the budget needs', () => {
    const boards = boardsOf(board('Plot', 6), board('Notes', 3, 'other words here and there'));
    const job = new DocumentCountJob(input(boards), new WeakMap(), ticking(5));
    expect(runToEnd(job, 8)).toBeGreaterThan(3);
    expect(job.result.total).toEqual(countDocument(boards, { boards }));
    expect(job.result.perBoard.get(boards[1]!.id)).toEqual(countBoard(boards[1]!, { boards }));
  });

  it.each([
    { name: 'a hidden board still counts toward a shown total', totalShown: true, perBoard: ['Plot'], totalOf: ['Plot', 'Notes'] },
    { name: 'a hidden board is not counted when no total is shown', totalShown: false, perBoard: ['Plot'], totalOf: ['Plot'] },
  ])('$name', ({ totalShown, perBoard, totalOf }) => {
    const boards = boardsOf(board('Plot', 2), board('Notes', 2, 'a b c d e f'));
    const job = new DocumentCountJob(input(boards, (b) => b.name === 'Plot', totalShown));
    runToEnd(job, 1000);
    expect([...job.result.perBoard.keys()]).toEqual(boards.filter((b) => perBoard.includes(b.name)).map((b) => b.id));
    const expected = boards.filter((b) => totalOf.includes(b.name));
    expect(job.result.total).toEqual(countDocument(expected, { boards: expected }));
  });

  it('takes an unchanged board from the last count, and counts a changed one again', () => {
    const memo = new WeakMap();
    const boards = boardsOf(board('Plot', 8), board('Notes', 1));
    const options = { boards };
    runToEnd(new DocumentCountJob({ ...input(boards), options }, memo, ticking(5)), 8);
    const edited = boardsOf(board('Plot', 8), board('Notes', 1, 'changed words'));
    const next = [boards[0]!, edited[1]!];
    const again = new DocumentCountJob({ ...input(next), options: { boards: next } }, memo, ticking(5));
    // The first board costs no slice of its own; the changed one is counted column by column.
    expect(runToEnd(again, 8)).toBeLessThanOrEqual(2);
    expect(again.result.total).toEqual(countDocument(next, { boards: next }));
  });
});

describe('the counts of a view', () => {
  afterEach(() => vi.useRealTimers());

  it('are there at once for a short document', () => {
    const boards = boardsOf(board('Plot', 2));
    const { result } = renderHook(() => useDocumentCounts(input(boards), [boards]));
    expect(result.current.total).toEqual(countDocument(boards, { boards }));
  });

  it('keep the page answering on a long document, and come when all is counted', async () => {
    vi.useFakeTimers();
    // Each reading of the clock is a slice's worth of time: every task counts one column.
    let at = 0;
    vi.spyOn(performance, 'now').mockImplementation(() => (at += 8));
    const boards = boardsOf(board('Plot', 20));
    const { result } = renderHook(() => useDocumentCounts(input(boards), [boards]));
    expect(result.current.total).toEqual({ words: 0, chars: 0 });
    await act(() => vi.advanceTimersByTimeAsync(5));
    expect(result.current.total).toEqual({ words: 0, chars: 0 });
    await act(() => vi.runAllTimersAsync());
    expect(result.current.total).toEqual(countDocument(boards, { boards }));
  });
});
