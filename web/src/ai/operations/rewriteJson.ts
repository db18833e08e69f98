// The strict JSON of a multi-card rewrite: one complete text for every target, nothing else.
import { fail } from '../apply/failure';
import type { CardRewrite } from './types';

const BAD = 'ai.feedback.rewriteSelection';

function stripFence(text: string): string {
  return text.replace(/^```(?:json)?\s*\n/, '').replace(/\n?```\s*$/, '');
}

function record(value: unknown): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

export function parseRewriteJson(answer: string, targets: readonly string[]): CardRewrite[] {
  let value: unknown;
  try {
    value = JSON.parse(stripFence(answer.trim()));
  } catch {
    fail(BAD);
  }
  if (!record(value) || !Array.isArray(value.rewrites)) fail(BAD);
  const rewrites = value.rewrites.map((entry: unknown) => {
    if (!record(entry) || typeof entry.cardId !== 'string' || typeof entry.text !== 'string') fail(BAD);
    return { cardId: entry.cardId, replacement: entry.text.trim() };
  });
  return checkRewrites(rewrites, targets);
}

/** The rules every set of rewrites meets, answered in target order. */
export function checkRewrites(rewrites: readonly CardRewrite[], targets: readonly string[]): CardRewrite[] {
  const wanted = [...new Set(targets)];
  if (wanted.length === 0 || rewrites.length !== wanted.length) fail(BAD);
  const byId = new Map<string, CardRewrite>();
  for (const r of rewrites) {
    if (!wanted.includes(r.cardId) || byId.has(r.cardId) || r.replacement.trim() === '') fail(BAD);
    byId.set(r.cardId, r);
  }
  return wanted.map((id) => byId.get(id)!);
}
