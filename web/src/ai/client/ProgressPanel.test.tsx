import { render, screen } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import { initTranslations } from '../../i18n';
import { ProgressPanel } from './ProgressPanel';
import { IDLE_GENERATION, type GenerationState } from './useGeneration';

initTranslations('en');

const state = (patch: Partial<GenerationState>): GenerationState => ({ ...IDLE_GENERATION, ...patch });

describe('the progress panel', () => {
  it('shows the phase, the quiet notice after 30 s and the text so far while busy', () => {
    const now = performance.now();
    render(<ProgressPanel state={state({ busy: true, phase: 'reasoning', startedAt: now - 45_000, lastActivityAt: now - 31_000, reasoningChars: 120, text: 'Draft' })} />);
    expect(screen.getByText('The model is reasoning…')).toBeInTheDocument();
    expect(screen.getByText(/^45 s elapsed · last activity 31 s ago$/)).toBeInTheDocument();
    expect(screen.getByText('Reasoning can take a while before the answer starts.')).toBeInTheDocument();
    expect(screen.getByText(/^120 reasoning characters received\./)).toBeInTheDocument();
    expect(screen.getByText('5 characters of answer received.')).toBeInTheDocument();
    expect(screen.getByText(/Nothing has arrived for a while/)).toBeInTheDocument();
    expect(screen.getByText('Draft')).toBeInTheDocument();
  });

  it('says connecting before any phase, and no activity yet', () => {
    render(<ProgressPanel state={state({ busy: true, startedAt: performance.now() })} />);
    expect(screen.getByText('Connecting to the model…')).toBeInTheDocument();
    expect(screen.getByText(/· no activity yet$/)).toBeInTheDocument();
  });

  it('after an output-limit failure keeps the partial text and explains the limit', () => {
    render(<ProgressPanel state={state({ failure: { code: 'output_limit', message: '' }, startedAt: 0, endedAt: 2500, text: 'Half an answer' })} />);
    expect(screen.getByText('Stopped')).toBeInTheDocument();
    expect(screen.getByText('2 s elapsed')).toBeInTheDocument();
    expect(screen.getByText('Half an answer')).toBeInTheDocument();
    expect(screen.getByText(/Raise the output budget/)).toBeInTheDocument();
  });

  it('in the request details a finished run shows its reason and counts, "—" where missing', () => {
    const done = state({ startedAt: 0, endedAt: 1000, text: 'Ok', completion: { type: 'done', finishReason: 'stop', inputTokens: 12, outputTokens: null } });
    const { container } = render(<ProgressPanel state={done} />);
    expect(container).toBeEmptyDOMElement();
    render(<ProgressPanel state={done} details />);
    expect(screen.getByText('Complete')).toBeInTheDocument();
    expect(screen.getByText('Finished: stop · 12 input tokens · — output tokens')).toBeInTheDocument();
  });
});
