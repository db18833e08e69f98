import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installFakeBridge, type FakeBridge } from '../../test/fakeBridge';
import { changeKind, editBaseUrl, isValidBaseUrl, removeConnection, saveEditedConnection, type EditorDraft } from './editor';
import { loadConnections, newConnection, saveConnections, type AiConnection, type ConnectionStore } from './store';

let fake: FakeBridge;
let keys: Map<string, string>;

beforeEach(() => {
  fake = installFakeBridge();
  keys = new Map();
  fake.answer('ai_store_key', ({ connectionId, key }) => {
    keys.set(connectionId, key);
    return null;
  });
  fake.answer('ai_key_status', ({ connectionId }) => keys.has(connectionId));
  fake.answer('ai_delete_key', ({ connectionId }) => {
    keys.delete(connectionId);
    return null;
  });
});
afterEach(() => {
  fake.restore();
  localStorage.clear();
  vi.restoreAllMocks();
});

const router = (): AiConnection => ({
  ...newConnection('openrouter', 'OR'),
  id: 'or-1',
  baseUrl: 'https://openrouter.example/api/v1',
  model: 'openai/gpt-4o',
  models: ['openai/gpt-4o'],
  hasKey: true,
});

function editing(saved: AiConnection | null, connection: AiConnection, patch: Partial<EditorDraft> = {}): EditorDraft {
  return { saved, connection, typedKey: '', typedModel: '', ...patch };
}

function savedStore(...connections: AiConnection[]): ConnectionStore {
  return saveConnections({ connections, defaultId: connections[0]?.id ?? null });
}

describe('editing fields', () => {
  it('changing the kind resets address and models, and keeps key facts only for cloud kinds', () => {
    const d = editing(router(), router(), { typedKey: 'sk-1' });
    expect(changeKind(d, 'anthropic').connection).toMatchObject({ kind: 'anthropic', model: null, models: [], hasKey: true });
    expect(changeKind(d, 'anthropic').typedKey).toBe('sk-1');
    const local = changeKind(d, 'ollama');
    expect(local.connection).toMatchObject({ baseUrl: 'http://127.0.0.1:11434', hasKey: false });
    expect(local.typedKey).toBe('');
    expect(changeKind(d, 'openai_compatible_cloud').connection.baseUrl).toBe('');
    expect(editBaseUrl(d, 'https://x.example/v1').connection.hasKey).toBe(false);
  });

  it.each([
    ['https://api.example/v1', true],
    ['http://127.0.0.1:11434', true],
    ['  http://localhost:1234/v1  ', true],
    ['https://api.example/v1?key=1', false],
    ['https://api.example/v1?', false],
    ['https://api.example/v1#top', false],
    ['https://me:pw@api.example/v1', false],
    ['ftp://api.example', false],
    ['api.example/v1', false],
  ])('base URL %j valid: %s', (url, ok) => {
    expect(isValidBaseUrl(url)).toBe(ok);
  });
});

describe('saving a connection', () => {
  it('stores a typed key for a new cloud connection, saves it as default and never writes the key', async () => {
    const connection = { ...router(), id: 'new-1', hasKey: false };
    const result = await saveEditedConnection(editing(null, connection, { typedKey: ' sk-secret ', typedModel: 'extra' }), {
      connections: [],
      defaultId: null,
    });
    expect(result).toMatchObject({ ok: true, connection: { id: 'new-1', hasKey: true, models: ['openai/gpt-4o', 'extra'] } });
    expect(keys.get('new-1')).toBe('sk-secret');
    expect(loadConnections().defaultId).toBe('new-1');
    expect(localStorage.getItem('tessmarch.ai.connections.v1')).not.toContain('sk-secret');
  });

  it('refuses a changed OpenRouter address without a new key', async () => {
    const saved = router();
    const store = savedStore(saved);
    const draft = editBaseUrl(editing(saved, saved), 'https://other.example/api/v1');
    expect(await saveEditedConnection(draft, store)).toEqual({ ok: false, message: 'ai.settings.newKeyRequired' });
    expect(fake.calls).toEqual([]);
  });

  it('refuses a query string and a 51st model before touching the keyring', async () => {
    const saved = router();
    const url = editBaseUrl(editing(saved, saved, { typedKey: 'k' }), 'https://openrouter.example/api/v1?x=1');
    expect(await saveEditedConnection(url, savedStore(saved))).toEqual({ ok: false, message: 'ai.settings.invalidUrl' });
    const full = { ...saved, models: Array.from({ length: 50 }, (_, i) => `m${i}`), model: 'm0' };
    expect(await saveEditedConnection(editing(saved, full, { typedModel: 'm50' }), savedStore(saved))).toEqual({
      ok: false,
      message: 'settings.ai.modelsLimit',
      values: { count: 50 },
    });
    expect(fake.calls).toEqual([]);
  });

  it('a changed endpoint with a new key moves to a new id and deletes the old key', async () => {
    const saved = router();
    keys.set(saved.id, 'old');
    const other = { ...saved, id: 'other', label: 'Other' };
    const store = saveConnections({ connections: [other, saved], defaultId: saved.id });
    const draft = editBaseUrl(editing(saved, saved, { typedKey: 'new-key' }), 'https://moved.example/api/v1 ');
    const result = await saveEditedConnection(draft, store);
    if (!result.ok) throw new Error(result.message);
    expect(result.connection.id).not.toBe(saved.id);
    expect(result.connection).toMatchObject({ baseUrl: 'https://moved.example/api/v1', hasKey: true });
    expect([...keys.entries()]).toEqual([[result.connection.id, 'new-key']]);
    expect(loadConnections()).toEqual({ connections: [other, result.connection], defaultId: result.connection.id });
  });

  it('a key stored under a new id whose list save fails is deleted again, and the old state stays', async () => {
    const saved = router();
    keys.set(saved.id, 'old');
    const store = savedStore(saved);
    const before = localStorage.getItem('tessmarch.ai.connections.v1');
    vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
      throw new Error('full');
    });
    const draft = editBaseUrl(editing(saved, saved, { typedKey: 'new-key' }), 'https://moved.example/api/v1');
    expect(await saveEditedConnection(draft, store)).toEqual({ ok: false, message: 'ai.settings.keyFailed' });
    expect([...keys.entries()]).toEqual([[saved.id, 'old']]);
    expect(localStorage.getItem('tessmarch.ai.connections.v1')).toBe(before);
  });

  it.each([
    { step: 'storing the key', cmd: 'ai_store_key' },
    { step: 'checking the key', cmd: 'ai_key_status' },
  ])('a failure while $step keeps the list unchanged', async ({ cmd }) => {
    const saved = router();
    const store = savedStore(saved);
    fake.fail(cmd, 'The keyring is locked');
    const draft = editBaseUrl(editing(saved, saved, { typedKey: 'k' }), 'https://moved.example/api/v1');
    expect(await saveEditedConnection(draft, store)).toEqual({ ok: false, message: 'ai.settings.keyFailed' });
    expect(loadConnections()).toEqual(store);
    expect([...keys.keys()]).toEqual([]);
  });

  it('a local connection saves without any key and keeps its id', async () => {
    const local = { ...newConnection('ollama', 'Ollama'), id: 'ol', model: 'llama3:8b', models: ['llama3:8b'] };
    const store = savedStore(local);
    const result = await saveEditedConnection(editing(local, { ...local, label: 'Renamed' }), store);
    expect(result).toMatchObject({ ok: true, connection: { id: 'ol', label: 'Renamed', hasKey: false } });
    expect(fake.callsTo('ai_store_key')).toEqual([]);
  });

  it('removing deletes the key first and clears the default', async () => {
    const saved = router();
    keys.set(saved.id, 'k');
    const store = savedStore(saved);
    expect(await removeConnection(store, saved.id)).toEqual({ connections: [], defaultId: null });
    expect(keys.size).toBe(0);
    fake.fail('ai_delete_key', 'locked');
    const again = savedStore(saved);
    await expect(removeConnection(again, saved.id)).rejects.toBe('locked');
    expect(loadConnections()).toEqual(again);
  });
});
