import { fireEvent, render, screen, within } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { initTranslations } from '../../i18n';
import type { AiConnection } from '../connections/store';
import { BatchJobsDialog } from './BatchJobsDialog';
import { createBatchJobStore } from './jobStore';
import { discardJob, submitBatchJob } from './submitJob';
import { job, MemoryStorage } from './testJobs';

initTranslations('en');

const result = { text: 'Done.', finishReason: 'stop', inputTokens: 10, outputTokens: 5, cost: 0.01234 };
const jobs = [
  job('ready', { createdAt: 3_000, status: 'completed', result, finishedAt: 4_000, instruction: 'Tighten the opening' }),
  job('running', { createdAt: 2_000, status: 'in_progress', counts: { total: 1, completed: 0, failed: 0 }, instruction: 'Darker ending' }),
  job('elsewhere', { createdAt: 1_000, status: 'completed', result, documentPath: '/docs/other.md', instruction: 'Other book' }),
];

function mount() {
  const actions = { onReview: vi.fn(), onCheck: vi.fn(() => Promise.resolve()), onDiscard: vi.fn(), onClose: vi.fn() };
  render(<BatchJobsDialog jobs={jobs} documentPath="/docs/novel.md" now={() => 2_000 + 5 * 60_000} {...actions} />);
  const row = (id: string) => within(document.querySelector(`[data-job-id="${id}"]`) as HTMLElement);
  return { actions, row };
}

describe('the jobs dialog', () => {
  it('offers review for a ready job of this document only, and checks an unfinished one', () => {
    const { actions, row } = mount();
    expect(row('ready').getByText(/cost \$0\.0123/)).toBeTruthy();
    fireEvent.click(row('ready').getByRole('button', { name: 'Review' }));
    expect(actions.onReview).toHaveBeenCalledWith(jobs[0]);
    expect((row('elsewhere').getByRole('button', { name: 'Review' }) as HTMLButtonElement).disabled).toBe(true);
    expect(row('elsewhere').getByText('This job belongs to other.md. Open that document to review it.')).toBeTruthy();
    expect(row('running').getByText(/Running · running for 5 minutes · provider: in_progress \(0 of 1\)/)).toBeTruthy();
    expect(row('running').queryByRole('button', { name: 'Review' })).toBeNull();
    fireEvent.click(row('running').getByRole('button', { name: 'Check now' }));
    expect(actions.onCheck).toHaveBeenCalledWith(jobs[1]);
    expect(screen.getByText(/usually finish/)).toBeTruthy();
  });

  it('discards a finished job at once but asks twice for a running one', () => {
    const { actions, row } = mount();
    fireEvent.click(row('ready').getByRole('button', { name: 'Discard' }));
    expect(actions.onDiscard).toHaveBeenCalledWith(jobs[0]);
    fireEvent.click(row('running').getByRole('button', { name: 'Discard' }));
    expect(actions.onDiscard).toHaveBeenCalledTimes(1);
    expect(row('running').getByRole('alert').textContent).toMatch(/does not cancel it there/);
    fireEvent.click(row('running').getByRole('button', { name: 'Discard anyway' }));
    expect(actions.onDiscard).toHaveBeenLastCalledWith(jobs[1]);
  });
});

const openrouter: AiConnection = { id: 'or', label: 'OpenRouter', kind: 'openrouter', baseUrl: 'https://openrouter.ai/api/v1', model: 'openai/gpt-4o:batch', models: [], hasKey: true, outputBudgetMode: 'auto' };

describe('submitting and discarding', () => {
  const messages = [{ role: 'user', content: '[card:k1] Book › Draft\nThe keeper wakes' }];
  const prepared = { connection: openrouter, temperature: 0.4, snapshot: { messages, maxTokens: 900, inputTokens: 20, tooLarge: false } as never };
  const boards = [{ id: 'b', name: 'Book', settings: {} as never, columns: [{ id: 'c', name: 'Draft', isArchive: false, tint: null, items: [{ id: 'k1', text: 'The keeper wakes', important: 0, dueDate: null, tags: [], kind: 'card' as const, groupId: null }] }] }];

  it('keeps a submitted job that the storage refused, listed with its sent cards', async () => {
    const storage = new MemoryStorage();
    storage.full = true;
    const store = createBatchJobStore(storage, null);
    const submit = vi.fn(async () => ({ batchId: 'batch-9', status: 'validating' }));
    await expect(
      submitBatchJob({ prepared, connection: openrouter, request: { mode: 'rewrite', scopeKind: 'cards', boardIndex: 0, columnIndex: 0, itemIndex: 0, cardId: 'k1', onAccept: undefined }, instruction: 'Brighter', boards, settings: { playMode: undefined as never }, documentPath: '/docs/novel.md', store, submit, newId: () => 'j1', now: () => 5 }),
    ).rejects.toThrow('ai.settings.storageFailed');
    expect(submit).toHaveBeenCalledWith(openrouter, { model: 'openai/gpt-4o:batch', messages, temperature: 0.4, maxTokens: 900 });
    const [kept] = store.list();
    expect(kept).toMatchObject({ id: 'j1', batchId: 'batch-9', status: 'validating', createdAt: 5, request: { mode: 'rewrite', cardId: 'k1' } });
    expect(kept!.sentCards.k1).toMatchObject({ full: true, title: 'The keeper wakes', board: 'Book', column: 'Draft', index: 0 });
  });

  it('deletes a finished job at the provider but never cancels a running one', () => {
    const store = createBatchJobStore(new MemoryStorage(), null);
    store.add(job('done', { status: 'completed', result }));
    store.add(job('busy'));
    const remove = vi.fn(async () => true);
    discardJob(store, store.list().find((j) => j.id === 'busy')!, [openrouter], remove, false);
    discardJob(store, store.list().find((j) => j.id === 'done')!, [openrouter], remove, true);
    expect(store.list()).toEqual([]);
    expect(remove.mock.calls).toEqual([[openrouter, 'batch-done']]);
  });
});

describe('the header indicator', () => {
  it('shows only the kinds there are, first in full and the others short, and opens the dialog', async () => {
    const { BatchIndicator } = await import('./BatchIndicator');
    const { useJobsDialogOpen, closeJobsDialog } = await import('./jobsDialogState');
    let open = false;
    function Probe() {
      open = useJobsDialogOpen();
      return null;
    }
    const { container, rerender } = render(<><BatchIndicator counts={{ ready: 2, running: 0, failed: 1 }} /><Probe /></>);
    const button = screen.getByRole('button', { name: '2 batch results ready · 1 batch job failed' });
    expect(button.textContent).toBe('✦ 2 batch results ready · ! 1 failed');
    expect(button.title).toBe('2 batch results ready · 1 batch job failed — Open batch jobs');
    fireEvent.click(button);
    expect(open).toBe(true);
    closeJobsDialog();
    rerender(<BatchIndicator counts={{ ready: 0, running: 0, failed: 0 }} />);
    expect(container.querySelector('.ai-batch-indicator')).toBeNull();
  });
});
