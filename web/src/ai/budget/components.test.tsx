import { act, fireEvent, render, renderHook, screen } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { initTranslations } from '../../i18n';
import type { AiConnection } from '../connections/store';
import type { CostEstimate } from './cost';
import { OutputBudgetControl, outputBudgetChoices } from './OutputBudgetControl';
import { previewSnapshot, sendSnapshot } from './snapshot';
import { useCostGate } from './useCostGate';

initTranslations('en');

const estimate = (expected: number, batch: number | null = null): CostEstimate => ({
  inputTokens: 12000,
  expectedOutputTokens: 2000,
  maxOutputTokens: 4096,
  expected,
  worst: expected * 2,
  batchExpected: batch,
});

function Gate({ hook }: { hook: ReturnType<typeof useCostGate> }) {
  return <>{hook.gate}</>;
}

describe('the cost gate', () => {
  it('answers at once when there is nothing to confirm, else shows an alert dialog with Send focused', async () => {
    const { result, rerender } = renderHook(() => useCostGate());
    await expect(result.current.confirmCost(null, 0)).resolves.toBe(true);
    await expect(result.current.confirmCost(estimate(0.4), 0.5)).resolves.toBe(true);
    let answer!: Promise<boolean>;
    act(() => void (answer = result.current.confirmCost(estimate(0.75, 0.3), 0.5)));
    rerender();
    render(<Gate hook={result.current} />);
    const dialog = screen.getByRole('alertdialog', { name: 'Send this request for about $0.75?' });
    expect(dialog).toHaveTextContent('About 12,000 input tokens and up to 4,096 output tokens; it can cost up to $1.50. Your confirmation threshold is $0.50.');
    expect(dialog).toHaveTextContent('As a batch request it would cost about $0.30.');
    expect(screen.getByRole('button', { name: 'Send' })).toHaveFocus();
    fireEvent.click(screen.getByRole('button', { name: 'Send' }));
    await expect(answer).resolves.toBe(true);
  });

  it('a newer gate answers false for the older one, and unmounting answers false', async () => {
    const { result, unmount } = renderHook(() => useCostGate());
    let first!: Promise<boolean>;
    let second!: Promise<boolean>;
    act(() => void (first = result.current.confirmCost(estimate(1), 0.5)));
    act(() => void (second = result.current.confirmCost(estimate(2), 0.5)));
    await expect(first).resolves.toBe(false);
    unmount();
    await expect(second).resolves.toBe(false);
  });
});

describe('the output budget control', () => {
  const connection: AiConnection = { id: 'c', label: 'C', kind: 'openrouter', baseUrl: '', model: 'm', models: ['m'], hasKey: true, outputBudgetMode: 'manual', maxOutputTokens: 262144 };
  const required = { id: 'instruction', label: 'Your request', kind: 'instruction' as const, required: true, build: () => 'Hi' };
  const messages = (s: readonly { text: string }[]) => [{ role: 'user', content: s.map((x) => x.text).join('') }];

  it('shows the clamped budget and stores a chosen value or automatic', () => {
    const onChange = vi.fn();
    const limits = { contextTokens: 8192, maxOutputTokens: null, model: null, source: 'catalog' as const, pricing: null };
    render(<OutputBudgetControl snapshot={sendSnapshot([required], connection, messages, limits)} connection={connection} cost={null} onChange={onChange} storageError={false} />);
    expect(screen.getByText('The output budget of 262,144 tokens was cut to 4,096 to fit this model.')).toBeInTheDocument();
    expect(screen.getByText('Output: up to 262,144 tokens')).toBeInTheDocument();
    fireEvent.change(screen.getByRole('combobox', { name: 'Output budget' }), { target: { value: '8192' } });
    fireEvent.change(screen.getByRole('combobox', { name: 'Output budget' }), { target: { value: 'auto' } });
    expect(onChange.mock.calls).toEqual([[8192], [null]]);
  });

  it('before limits are known, a local connection shows no cost line and the unchecked context', () => {
    const auto = { ...connection, kind: 'ollama' as const, outputBudgetMode: 'auto' as const };
    render(<OutputBudgetControl snapshot={previewSnapshot([required], auto, messages)} connection={auto} cost={null} onChange={() => undefined} storageError={false} />);
    expect(screen.getByText('Output: automatic, sized once the model limits are checked')).toBeInTheDocument();
    expect(screen.getByText('The model limits are checked when the request is sent.')).toBeInTheDocument();
    expect(screen.queryByText(/Expected cost/)).toBeNull();
  });

  it('offers the fixed values and the current cap, sorted without repeats', () => {
    expect(outputBudgetChoices(3000)).toEqual([2048, 3000, 4096, 8192, 16384, 32768, 65536, 131072, 262144]);
    expect(outputBudgetChoices(4096)).toHaveLength(8);
  });
});
