import { afterEach, describe, expect, it, vi } from 'vitest';
import { PROVIDERS, providerInfo } from './providers';
import {
  defaultConnection,
  loadConnections,
  newConnection,
  normalizeModels,
  saveConnections,
  setCurrentModel,
  STORAGE_KEY,
  type AiConnection,
} from './store';
import { addModel, allModelChoices, isBatchModel, removeModel, renameModel } from './models';

const base = { id: 'a', label: 'A', kind: 'ollama', baseUrl: 'http://127.0.0.1:11434' };
const stored = (raw: unknown) => {
  localStorage.setItem(STORAGE_KEY, typeof raw === 'string' ? raw : JSON.stringify(raw));
  return loadConnections();
};

afterEach(() => {
  localStorage.clear();
  vi.restoreAllMocks();
});

describe('the provider table', () => {
  it('gives cloud defaults over https with their paths, and refuses an unknown kind', () => {
    expect(PROVIDERS.map((p) => p.kind)).toEqual(['ollama', 'lmstudio', 'openai_compatible_local', 'openrouter', 'anthropic', 'openai_compatible_cloud']);
    expect(new URL(providerInfo('openrouter').defaultBaseUrl)).toMatchObject({ protocol: 'https:', pathname: '/api/v1' });
    expect(new URL(providerInfo('anthropic').defaultBaseUrl)).toMatchObject({ protocol: 'https:', pathname: '/v1' });
    expect(providerInfo('lmstudio').defaultBaseUrl).toBe('http://127.0.0.1:1234/v1');
    expect(() => providerInfo('gpt')).toThrow('Unknown AI provider kind: gpt');
  });
});

describe('reading the store', () => {
  it.each([
    { name: 'missing storage', raw: null, expected: { connections: [], defaultId: null } },
    { name: 'unreadable JSON', raw: '{nope', expected: { connections: [], defaultId: null } },
  ])('$name reads as no connections', ({ raw, expected }) => {
    expect(raw === null ? loadConnections() : stored(raw)).toEqual(expected);
  });

  it('drops kind "gpt", and a default naming it leaves none', () => {
    const store = stored({ connections: [{ ...base, id: 'g', kind: 'gpt' }, base], defaultId: 'g' });
    expect(store.connections.map((c) => c.id)).toEqual(['a']);
    expect(store.defaultId).toBeNull();
    expect(defaultConnection(store)?.id).toBe('a');
  });

  it.each([
    { name: 'no id', patch: { id: '' } },
    { name: 'id not a string', patch: { id: 4 } },
    { name: 'no base URL', patch: { baseUrl: null } },
  ])('drops a connection with $name', ({ patch }) => {
    expect(stored({ connections: [{ ...base, ...patch }] }).connections).toEqual([]);
  });

  it.each([
    { field: 'contextTokens', value: 500, expected: 1024 },
    { field: 'contextTokens', value: 3_000_000, expected: 2_000_000 },
    { field: 'contextTokens', value: 8192.9, expected: 8192 },
    { field: 'maxOutputTokens', value: 100, expected: 128 },
    { field: 'maxOutputTokens', value: 999_999, expected: 262_144 },
    { field: 'costConfirmUsd', value: 5000, expected: 1000 },
    { field: 'costConfirmUsd', value: 0, expected: 0 },
    { field: 'costConfirmUsd', value: -1, expected: undefined },
    { field: 'contextTokens', value: 'big', expected: undefined },
  ])('clamps $field $value to $expected', ({ field, value, expected }) => {
    const [c] = stored({ connections: [{ ...base, [field]: value }] }).connections;
    expect((c as unknown as Record<string, unknown>)[field]).toBe(expected);
  });

  it('normalises the other fields', () => {
    const [c] = stored({
      connections: [{ ...base, label: 7, model: '  llama3 ', models: ['x', ' x ', '', 3], hasKey: 'yes', outputBudgetMode: 'Manual', extra: 1 }],
    }).connections;
    expect(c).toEqual({ ...base, label: 'ollama', model: 'llama3', models: ['llama3', 'x'], hasKey: false, outputBudgetMode: 'auto' });
  });

  it('keeps a current model at position 55 of 60 first, with 49 others', () => {
    const names = Array.from({ length: 60 }, (_, i) => `m${i}`);
    const models = normalizeModels(names, 'm55');
    expect(models).toHaveLength(50);
    expect(models[0]).toBe('m55');
    expect(models.slice(1)).toEqual(names.slice(0, 49));
    expect(normalizeModels(names, null)).toEqual(names.slice(0, 50));
  });
});

describe('writing the store', () => {
  it('writes exactly the record fields and reads them back', () => {
    const connection = { ...newConnection('openrouter', 'OR'), model: 'a/b', models: ['a/b', 'a/b'], costConfirmUsd: 2 };
    saveConnections({ connections: [connection], defaultId: connection.id });
    const raw = JSON.parse(localStorage.getItem(STORAGE_KEY)!);
    expect(Object.keys(raw)).toEqual(['connections', 'defaultId']);
    expect(raw.connections[0].models).toEqual(['a/b']);
    expect(loadConnections().connections[0]).toEqual({ ...connection, models: ['a/b'] });
  });

  it('a failed write throws the storage failure key', () => {
    vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
      throw new Error('QuotaExceededError');
    });
    expect(() => saveConnections({ connections: [], defaultId: null })).toThrow('ai.settings.storageFailed');
  });

  it('setCurrentModel sets the model and list, and the default only when asked and known', () => {
    saveConnections({ connections: [{ ...(base as AiConnection), models: [], hasKey: false, model: null, outputBudgetMode: 'auto' }, { ...(base as AiConnection), id: 'b', models: [], model: null, hasKey: false, outputBudgetMode: 'auto' }], defaultId: 'a' });
    expect(setCurrentModel('b', ' qwen ', false)).toMatchObject({ defaultId: 'a' });
    expect(loadConnections().connections[1]).toMatchObject({ model: 'qwen', models: ['qwen'] });
    expect(setCurrentModel('b', 'qwen', true).defaultId).toBe('b');
    expect(setCurrentModel('zzz', 'm', true).defaultId).toBe('b');
  });
});

describe('models', () => {
  const c = { model: 'b', models: ['a', 'b', 'c'] };
  it.each([
    { name: 'blank new id', from: 'b', to: '  ', expected: c },
    { name: 'same id', from: 'a', to: 'a', expected: c },
    { name: 'the current one', from: 'b', to: ' B2 ', expected: { model: 'B2', models: ['a', 'B2', 'c'] } },
    { name: 'onto an existing one', from: 'a', to: 'c', expected: { model: 'b', models: ['c', 'b'] } },
  ])('rename: $name', ({ from, to, expected }) => {
    expect(renameModel(c, from, to)).toEqual(expected);
  });

  it('adds up to 50 models, makes the first current, and removing the current picks the first left', () => {
    expect(addModel({ model: null, models: [] }, ' m ')).toEqual({ ok: true, model: 'm', models: ['m'] });
    const full = { model: 'm0', models: Array.from({ length: 50 }, (_, i) => `m${i}`) };
    expect(addModel(full, 'new')).toEqual({ ok: false, limit: 50 });
    expect(addModel(full, 'm3')).toMatchObject({ ok: true });
    expect(removeModel(c, 'b')).toEqual({ model: 'a', models: ['a', 'c'] });
    expect(removeModel({ model: 'a', models: ['a'] }, 'a')).toEqual({ model: null, models: [] });
  });

  it('lists every pair and marks the default connection current model', () => {
    const one = { ...(base as AiConnection), model: 'x', models: ['x', 'y'], hasKey: false, outputBudgetMode: 'auto' as const };
    const two = { ...one, id: 'b', model: 'z', models: ['z'] };
    const choices = allModelChoices({ connections: [one, two], defaultId: 'b' });
    expect(choices.map((c) => [c.connection.id, c.model, c.current])).toEqual([
      ['a', 'x', false],
      ['a', 'y', false],
      ['b', 'z', true],
    ]);
  });

  it.each([
    ['openrouter', 'openai/gpt-4o:batch ', true],
    ['openrouter', 'openai/gpt-4o', false],
    ['openai_compatible_cloud', 'x:batch', false],
  ])('isBatchModel(%s, %j) is %s', (kind, model, expected) => {
    expect(isBatchModel(kind, model)).toBe(expected);
  });
});
