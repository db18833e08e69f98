// Expected and worst cost of a request where the provider publishes prices.
import type { AiConnection } from '../connections/store';
import type { RequestSnapshot } from './snapshot';

export const DEFAULT_COST_THRESHOLD = 0.5;
export const EXPECTED_ANSWER_TOKENS = 2000;

export type CostMode = 'draft' | 'rewrite' | 'ask' | 'edit' | 'storyMap';

export interface CostEstimate {
  inputTokens: number;
  expectedOutputTokens: number;
  maxOutputTokens: number;
  expected: number;
  worst: number;
  batchExpected: number | null;
}

export function estimateCost(snapshot: RequestSnapshot, mode: CostMode): CostEstimate | null {
  const pricing = snapshot.limits?.pricing;
  if (!pricing) return null;
  const expectedOutputTokens =
    mode === 'rewrite' || mode === 'edit'
      ? Math.min(snapshot.maxTokens, Math.max(EXPECTED_ANSWER_TOKENS, Math.ceil(snapshot.storyChars / 2.5)))
      : Math.min(snapshot.maxTokens, EXPECTED_ANSWER_TOKENS);
  const cost = (prompt: number, completion: number, output: number) => snapshot.inputTokens * prompt + output * completion;
  return {
    inputTokens: snapshot.inputTokens,
    expectedOutputTokens,
    maxOutputTokens: snapshot.maxTokens,
    expected: cost(pricing.prompt, pricing.completion, expectedOutputTokens),
    worst: cost(pricing.prompt, pricing.completion, snapshot.maxTokens),
    batchExpected:
      pricing.batchPrompt !== null && pricing.batchCompletion !== null
        ? cost(pricing.batchPrompt, pricing.batchCompletion, expectedOutputTokens)
        : null,
  };
}

export function costThreshold(connection: Pick<AiConnection, 'costConfirmUsd'>): number {
  return connection.costConfirmUsd ?? DEFAULT_COST_THRESHOLD;
}

/** Whether the estimate needs the author's confirmation before sending. */
export function needsConfirmation(estimate: CostEstimate | null, threshold: number): estimate is CostEstimate {
  return estimate !== null && estimate.expected > threshold;
}

export function formatUsd(amount: number): string {
  if (amount === 0) return '$0';
  if (amount < 0.01) return `$${amount.toFixed(4)}`;
  return `$${amount.toFixed(2)}`;
}
