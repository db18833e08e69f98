import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { createHarness, openIn, type Harness } from '../../test/documentHarness';
import { STORAGE_KEY } from '../connections/store';
import { AiWorkspaceHost } from '../workspace/AiWorkspaceHost';
import { AiWorkspaceProvider } from '../workspace/AiWorkspaceProvider';
import { openRewrite } from '../workspace/entryPoints';
import { useWorkspaceStore, type WorkspaceStore } from '../workspace/workspaceStore';
import { BATCH_STORAGE_KEY, readJobs } from './jobs';
import { batchJobStore } from './useBatchPoller';

const DOC = `---
file_open: false
language: en
---

# Plot

## Ideas

* The keeper wakes
* The storm rises
`;

let h: Harness;
let store: WorkspaceStore;

function Capture() {
  store = useWorkspaceStore()!;
  return <AiWorkspaceHost store={store} session={h.session} />;
}

beforeEach(async () => {
  localStorage.clear();
  h = createHarness();
  await openIn(h, DOC);
  localStorage.setItem(
    STORAGE_KEY,
    JSON.stringify({ connections: [{ id: 'or', label: 'Router', kind: 'openrouter', baseUrl: 'https://openrouter.example/api/v1', model: 'openai/gpt-4o:batch', models: ['openai/gpt-4o:batch'], hasKey: true }], defaultId: 'or' }),
  );
  h.fake.answer('ai_model_limits', () => ({ contextTokens: 8192, maxOutputTokens: null, model: 'openai/gpt-4o:batch', source: 'provider', pricing: null }));
  h.fake.answer('ai_batch_submit', () => ({ batchId: 'batch-1', status: 'validating' }));
  h.fake.answer('ai_batch_status', () => ({ status: 'validating', total: 1, completed: 0, failed: 0, text: null, finishReason: null, inputTokens: null, outputTokens: null, cost: null, error: null }));
  h.fake.answer('ai_batch_delete', () => true);
  render(
    <AiWorkspaceProvider session={h.session}>
      <Capture />
    </AiWorkspaceProvider>,
  );
  await act(() => h.settle());
});

afterEach(() => {
  cleanup();
  h.dispose();
});

const cards = () => h.session.getState().boards[0]!.columns[0]!.items;
const stored = () => readJobs(localStorage.getItem(BATCH_STORAGE_KEY));

describe('a rewrite sent as a batch job', () => {
  it('is submitted, reviewed when ready against a card that moved, applied once, and its job deleted', async () => {
    const first = cards()[0]!;
    act(() => openRewrite(store, { boardIndex: 0, columnIndex: 0, itemIndex: 0, cardId: first.id, cardText: first.text }));
    fireEvent.change(screen.getByRole('textbox'), { target: { value: 'Make it darker' } });
    fireEvent.click(screen.getByRole('button', { name: 'Rewrite' }));
    await act(() => h.settle());
    expect(h.fake.callsTo('ai_batch_submit')).toHaveLength(1);
    expect(screen.getByText(/Sent as a batch job/)).toBeTruthy();
    const [job] = stored();
    expect(job).toMatchObject({ batchId: 'batch-1', instruction: 'Make it darker', documentPath: expect.stringMatching(/\.md$/) });
    expect(job!.sentCards[first.id]).toMatchObject({ title: 'The keeper wakes' });
    expect(cards()[0]!.text).toBe('The keeper wakes');

    // The result arrives; meanwhile the writer moved the card below the other one.
    act(() => void batchJobStore().update(job!.id, { status: 'completed', result: { text: 'The keeper wakes in the dark', finishReason: 'stop', inputTokens: 1, outputTokens: 1, cost: null }, finishedAt: 1 }));
    act(() => h.session.dispatch({ type: 'MOVE_ITEM', fromBoard: 0, fromColumn: 0, fromIndex: 0, toBoard: 0, toColumn: 0, toIndex: 1 }));
    expect(cards().map((c) => c.text)).toEqual(['The storm rises', 'The keeper wakes']);
    fireEvent.click(screen.getByRole('button', { name: 'Batch jobs' }));
    fireEvent.click(screen.getByRole('button', { name: 'Review' }));
    await act(() => h.settle());
    fireEvent.click(screen.getAllByRole('button', { name: 'Apply rewrite' }).at(-1)!);
    await act(() => h.settle());
    expect(cards().map((c) => c.text)).toEqual(['The storm rises', 'The keeper wakes in the dark']);
    expect(stored()).toEqual([]);
    expect(h.fake.callsTo('ai_batch_delete')).toHaveLength(1);
  });

  it('stops a several-card rewrite whose reply may not fit, until the writer sends it anyway', async () => {
    h.fake.answer('ai_model_limits', () => ({ contextTokens: 8192, maxOutputTokens: 8, model: 'openai/gpt-4o:batch', source: 'provider', pricing: null }));
    const [first, second] = cards();
    act(() => store.open({ mode: 'rewrite', scopeKind: 'cards', boardIndex: 0, columnIndex: 0, itemIndex: 0, cardId: first!.id, cardIds: [first!.id, second!.id] }));
    fireEvent.change(screen.getByRole('textbox'), { target: { value: 'Shorter' } });
    fireEvent.click(screen.getByRole('button', { name: 'Rewrite' }));
    await act(() => h.settle());
    expect(screen.getByText(/The reply may need about \d+ tokens, but only 8 are allowed\./)).toBeTruthy();
    expect(h.fake.callsTo('ai_batch_submit')).toHaveLength(0);
    fireEvent.click(screen.getByRole('button', { name: 'Send anyway' }));
    await act(() => h.settle());
    expect(h.fake.callsTo('ai_batch_submit')).toHaveLength(1);
    expect(Object.keys(stored()[0]!.sentCards).sort()).toEqual([first!.id, second!.id].sort());
  });

  it('reviews a several-card rewrite row by row and applies only the cards still as they were sent', async () => {
    const [first, second] = cards();
    act(() => store.open({ mode: 'rewrite', scopeKind: 'cards', boardIndex: 0, columnIndex: 0, itemIndex: 0, cardId: first!.id, cardIds: [first!.id, second!.id] }));
    fireEvent.change(screen.getByRole('textbox'), { target: { value: 'Shorter' } });
    fireEvent.click(screen.getByRole('button', { name: 'Rewrite' }));
    await act(() => h.settle());
    const [job] = stored();
    const text = JSON.stringify({ rewrites: [{ cardId: first!.id, text: 'The keeper stirs' }, { cardId: second!.id, text: 'Storm' }] });
    act(() => void batchJobStore().update(job!.id, { status: 'completed', result: { text, finishReason: 'stop', inputTokens: 1, outputTokens: 1, cost: null }, finishedAt: 1 }));
    act(() => h.session.dispatch({ type: 'EDIT_ITEM', boardIndex: 0, columnIndex: 0, itemIndex: 1, item: { ...cards()[1]!, text: 'The storm breaks' } } as never));
    fireEvent.click(screen.getByRole('button', { name: 'Batch jobs' }));
    expect(screen.getByText('Needs attention: cards changed since it was sent')).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: 'Review' }));
    await act(() => h.settle());
    expect(screen.getByText('1 ready · 1 changed since sending')).toBeTruthy();
    expect(screen.getByRole('checkbox', { name: 'Apply to “The keeper wakes”' })).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: 'Apply 1 rewrite' }));
    await act(() => h.settle());
    expect(cards().map((c) => c.text)).toEqual(['The keeper stirs', 'The storm breaks']);
    expect(stored()).toEqual([]);
  });
});
