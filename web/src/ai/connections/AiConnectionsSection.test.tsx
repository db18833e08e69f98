import { act, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { initTranslations, translate } from '../../i18n';
import { installFakeBridge, type FakeBridge } from '../../test/fakeBridge';
import { AiConnectionsSection } from './AiConnectionsSection';
import { commitAiSettings } from './commitRegistry';
import { loadConnections, saveConnections, STORAGE_KEY } from './store';

initTranslations('en');

let fake: FakeBridge;
let keys: Map<string, string>;
let probes: Array<{ args: any; resolve: (v: unknown) => void; reject: (e: unknown) => void }>;

beforeEach(() => {
  fake = installFakeBridge();
  keys = new Map();
  probes = [];
  fake.answer('ai_store_key', ({ connectionId, key }) => {
    keys.set(connectionId, key);
    return null;
  });
  fake.answer('ai_key_status', ({ connectionId }) => keys.has(connectionId));
  fake.answer('ai_delete_key', ({ connectionId }) => {
    keys.delete(connectionId);
    return null;
  });
  fake.answer('ai_probe_connection', (args) => new Promise((resolve, reject) => probes.push({ args, resolve, reject })));
});
afterEach(() => {
  fake.restore();
  localStorage.clear();
});

const show = () => render(<AiConnectionsSection t={(k, v) => translate(k, v)} />);
const field = (name: string) => screen.getByLabelText(name) as HTMLInputElement;
const click = (name: string) => fireEvent.click(screen.getByRole('button', { name }));

describe('Settings → AI Assist', () => {
  it('adds a cloud connection: the test lists models with the typed key, and saving stores the key, not the text', async () => {
    show();
    click('Add connection');
    fireEvent.change(screen.getByLabelText('Provider'), { target: { value: 'openai_compatible_cloud' } });
    fireEvent.change(field('Name'), { target: { value: 'Fake cloud' } });
    fireEvent.change(field('Base URL'), { target: { value: 'http://127.0.0.1:9/openai/v1' } });
    fireEvent.change(field('API key'), { target: { value: 'sk-test-1' } });
    click('Test connection');
    expect(screen.getByRole('button', { name: 'Testing…' })).toBeDisabled();
    expect(probes[0]!.args).toMatchObject({ apiKey: 'sk-test-1', connection: { kind: 'openai_compatible_cloud', baseUrl: 'http://127.0.0.1:9/openai/v1' } });
    await act(async () => probes[0]!.resolve({ reachable: true, modelCount: 2, models: ['gpt-4o', 'gpt-4o-mini'], support: 'compatible' }));
    expect(screen.getByText('Connected: 2 models available.')).toBeInTheDocument();
    fireEvent.change(field('Models'), { target: { value: 'gpt-4o' } });
    click('Add model');
    click('Save connection');
    await waitFor(() => expect(screen.queryByRole('button', { name: 'Save connection' })).toBeNull());
    const [saved] = loadConnections().connections;
    expect(saved).toMatchObject({ label: 'Fake cloud', model: 'gpt-4o', hasKey: true });
    expect(keys.get(saved!.id)).toBe('sk-test-1');
    expect(localStorage.getItem(STORAGE_KEY)).not.toContain('sk-test-1');
    const item = screen.getByRole('list', { name: 'Connections' });
    expect(within(item).getByText('Fake cloud')).toBeInTheDocument();
    expect(within(item).getByText('OpenAI-compatible provider · gpt-4o')).toBeInTheDocument();
  });

  it('drops a test result when the address changed meanwhile', async () => {
    show();
    click('Add connection');
    click('Test connection');
    fireEvent.change(field('Base URL'), { target: { value: 'http://127.0.0.1:11435' } });
    await act(async () => probes[0]!.resolve({ reachable: true, modelCount: 1, models: ['llama3:8b'], support: 'tested' }));
    expect(screen.queryByText(/Connected/)).toBeNull();
    click('Test connection');
    await act(async () => probes[1]!.reject(JSON.stringify({ code: 'unreachable', message: 'Is Ollama running?' })));
    expect(screen.getByText(translate('settings.ai.errors.unreachable_ollama'))).toBeInTheDocument();
  });

  it('refuses to test a moved cloud connection without a new key', async () => {
    const c = { id: 'or', label: 'OR', kind: 'openrouter', baseUrl: 'https://openrouter.example/api/v1', model: 'm', models: ['m'], hasKey: true, outputBudgetMode: 'auto' };
    keys.set('or', 'k');
    saveConnections({ connections: [c as never], defaultId: 'or' });
    show();
    await waitFor(() => expect(fake.callsTo('ai_key_status')).toHaveLength(1));
    click('Edit');
    fireEvent.change(field('Base URL'), { target: { value: 'https://elsewhere.example/api/v1' } });
    click('Test connection');
    expect(screen.getByText(translate('ai.settings.newKeyRequired'))).toBeInTheDocument();
    expect(probes).toEqual([]);
  });

  it('the dialog save commits an open editor with changes, and keeps the dialog open when that fails', async () => {
    show();
    click('Add connection');
    fireEvent.change(field('Base URL'), { target: { value: 'http://127.0.0.1:11434/?x' } });
    let committed: boolean | undefined;
    await act(async () => void (committed = await commitAiSettings()));
    expect(committed).toBe(false);
    expect(screen.getByRole('alert')).toHaveTextContent(translate('ai.settings.invalidUrl'));
    fireEvent.change(field('Base URL'), { target: { value: 'http://127.0.0.1:11434' } });
    await act(async () => void (committed = await commitAiSettings()));
    expect(committed).toBe(true);
    expect(loadConnections().connections).toHaveLength(1);
  });

  it('removing a connection deletes its key first', async () => {
    const c = { id: 'x', label: 'X', kind: 'anthropic', baseUrl: 'https://a.example/v1', model: null, models: [], hasKey: true, outputBudgetMode: 'auto' };
    keys.set('x', 'k');
    saveConnections({ connections: [c as never], defaultId: 'x' });
    show();
    click('Remove');
    await waitFor(() => expect(screen.getByText('No AI connections yet.')).toBeInTheDocument());
    expect(keys.size).toBe(0);
    expect(loadConnections().connections).toEqual([]);
  });
});
