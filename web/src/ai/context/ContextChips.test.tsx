import { fireEvent, render, screen } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { initTranslations } from '../../i18n';
import { previewSnapshot, sendSnapshot, type BuildMessages } from '../budget/snapshot';
import { organizationSource } from './catalogue';
import { ContextChips } from './ContextChips';
import type { ContextSource } from './source';

initTranslations('en');

const src = (id: string, label: string, required: boolean, tokens = 10): ContextSource => ({
  id,
  label,
  kind: 'card',
  required,
  build: () => '中'.repeat(tokens),
});
const messages: BuildMessages = (s) => [{ role: 'user', content: s.map((b) => b.text).join('') }];
const anchor = src('anchor', 'Anchor card', true);
const org = organizationSource({ cards: 'scene', acts: 'column' });
const next = src('neighbour:next', 'Next card in column', false, 9000);
const prev = src('neighbour:previous', 'Previous card in column', false);
const local = { kind: 'ollama' as const, model: 'm', outputBudgetMode: 'auto' as const };

describe('context chips', () => {
  it('marks required, target, selected, left-out and unselected sources', () => {
    const limits = { contextTokens: 8192, maxOutputTokens: null, model: null, source: 'unsupported' as const, pricing: null };
    const snapshot = sendSnapshot([anchor, org, next], local, messages, limits);
    const onToggle = vi.fn();
    render(
      <ContextChips
        defaults={[anchor, org]}
        optional={[next, prev]}
        selected={new Set(['neighbour:next'])}
        targets={new Set(['anchor'])}
        onToggle={onToggle}
        onAdd={() => undefined}
        snapshot={snapshot}
      />,
    );
    const chips = () => screen.getAllByRole('button').filter((b) => b.classList.contains('ai-chip')).map((b) => b.textContent);
    expect(chips()).toEqual([
      '✎ Anchor card',
      '● Story organization: Acts → Columns · Sequences → Groups · Scenes → Cards · Beats → Headings',
      '! Next card in column — left out',
    ]);
    expect(screen.getByText('Left out to fit the model: Next card in column')).toBeInTheDocument();
    expect(screen.getByRole('button', { name: /Anchor card/ })).toBeDisabled();
    fireEvent.click(screen.getByRole('button', { name: 'Add context' }));
    expect(chips()[3]).toBe('+ Previous card in column');
    fireEvent.click(screen.getByRole('button', { name: '+ Previous card in column' }));
    expect(onToggle).toHaveBeenCalledWith('neighbour:previous');
  });

  it('shows the messages of a preview on request', () => {
    const snapshot = previewSnapshot([src('instruction', 'Your request', true, 3)], null, messages);
    render(<ContextChips defaults={[]} optional={[]} selected={new Set()} onToggle={() => undefined} onAdd={() => undefined} snapshot={snapshot} thinWarning />);
    expect(screen.getByText('There is little story text in this context; the answer may be generic.')).toBeInTheDocument();
    fireEvent.click(screen.getByRole('button', { name: 'Show what will be sent' }));
    expect(screen.getByText('[user] 中中中', { normalizer: (s) => s.replace(/\s+/g, ' ') })).toBeInTheDocument();
  });
});
