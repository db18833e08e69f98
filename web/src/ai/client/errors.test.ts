import { describe, expect, it } from 'vitest';
import { aiTexts } from '../../i18n/aiTexts';
import { AI_ERROR_CODES, aiErrorKey, aiErrorText, aiFailureText, normalizeAiError, UNKNOWN_FAILURE } from './errors';

const unknown = { code: 'bad_response', message: UNKNOWN_FAILURE };

describe('normalizeAiError', () => {
  it.each([
    { value: { code: 'auth_failed', message: 'The API key was rejected.' }, expected: { code: 'auth_failed', message: 'The API key was rejected.' } },
    { value: { code: 'batch_only', message: '' }, expected: { code: 'batch_only', message: '' } },
    { value: { code: 'teapot', message: 'short and stout' }, expected: unknown },
    { value: { code: 'unreachable' }, expected: unknown },
    { value: { code: 'unreachable', message: 3 }, expected: unknown },
    { value: 'Command ai_generate not found', expected: unknown },
    { value: null, expected: unknown },
    { value: new Error('boom'), expected: unknown },
  ])('$value', ({ value, expected }) => {
    expect(normalizeAiError(value)).toEqual(expected);
  });
});

describe('aiErrorText', () => {
  const t = (key: string) => `<${key}>`;
  it.each([
    { code: 'unreachable', kind: undefined, key: 'settings.ai.errors.unreachable' },
    { code: 'unreachable', kind: 'ollama', key: 'settings.ai.errors.unreachable_ollama' },
    { code: 'unreachable', kind: 'lmstudio', key: 'settings.ai.errors.unreachable_lmstudio' },
    { code: 'unreachable', kind: 'openai_compatible_local', key: 'settings.ai.errors.unreachable_openai_compatible_local' },
    { code: 'unreachable', kind: 'openrouter', key: 'settings.ai.errors.unreachable_cloud' },
    { code: 'unreachable', kind: 'anthropic', key: 'settings.ai.errors.unreachable_cloud' },
    { code: 'model_missing', kind: 'lmstudio', key: 'settings.ai.errors.model_missing_local' },
    { code: 'model_missing', kind: 'openai_compatible_cloud', key: 'settings.ai.errors.model_missing_cloud' },
    { code: 'model_missing', kind: undefined, key: 'settings.ai.errors.model_missing' },
    { code: 'auth_failed', kind: 'openrouter', key: 'settings.ai.errors.auth_failed' },
  ] as const)('$code with $kind', ({ code, kind, key }) => {
    const connection = kind ? { kind } : undefined;
    expect(aiErrorKey({ code }, connection)).toBe(key);
    expect(aiErrorText(t, { code }, connection)).toBe(`<${key}>`);
  });

  it('translates an "ai." key thrown by storage, and shows anything else by its code', () => {
    expect(aiFailureText(t, new Error('ai.settings.storageFailed'))).toBe('<ai.settings.storageFailed>');
    expect(aiFailureText(t, new Error('disk full'))).toBe('<settings.ai.errors.bad_response>');
    expect(aiFailureText(t, { code: 'rate_limited', message: 'x' })).toBe('<settings.ai.errors.rate_limited>');
  });

  it('has an English and a German text for every code and variant', () => {
    const variants = ['unreachable_ollama', 'unreachable_lmstudio', 'unreachable_openai_compatible_local', 'unreachable_cloud', 'model_missing_local', 'model_missing_cloud'];
    for (const language of ['en', 'de'] as const) {
      const errors = ((aiTexts[language].settings.ai as Record<string, unknown>).errors ?? {}) as Record<string, string>;
      expect(Object.keys(errors).sort()).toEqual([...AI_ERROR_CODES, ...variants].sort());
    }
    const en = (aiTexts.en.settings.ai as { errors: Record<string, string> }).errors;
    expect(en.cancelled).toBe('Generation was cancelled.');
    expect(en.context_too_long).toBe('The request was too large for this model.');
  });
});
