import { act, renderHook } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { testContext } from '../../command-palette/testing';
import { aiModelCommands } from './modelCommand';
import { loadConnections, saveConnections, setCurrentModel, STORAGE_KEY, type AiConnection } from './store';
import { useConnectionPicker } from './useConnectionPicker';

const connection = (id: string, kind: AiConnection['kind'], model: string, models: string[]): AiConnection => ({
  id,
  label: id.toUpperCase(),
  kind,
  baseUrl: 'http://127.0.0.1:1',
  model,
  models,
  hasKey: false,
  outputBudgetMode: 'auto',
});

afterEach(() => {
  localStorage.clear();
  vi.restoreAllMocks();
});

describe('useConnectionPicker', () => {
  it('starts on the default; a batch model stays in the panel, others are saved', () => {
    saveConnections({
      connections: [connection('a', 'ollama', 'x', ['x']), connection('or', 'openrouter', 'openai/gpt-4o', ['openai/gpt-4o'])],
      defaultId: 'or',
    });
    const { result } = renderHook(() => useConnectionPicker());
    expect(result.current.connectionId).toBe('or');
    act(() => result.current.setModel('openai/gpt-4o:batch'));
    expect(result.current.connection?.model).toBe('openai/gpt-4o:batch');
    expect(loadConnections().connections[1]!.model).toBe('openai/gpt-4o');
    act(() => result.current.setModel('anthropic/claude-sonnet-4.5'));
    expect(loadConnections().connections[1]).toMatchObject({ model: 'anthropic/claude-sonnet-4.5', models: ['anthropic/claude-sonnet-4.5', 'openai/gpt-4o'] });
    act(() => result.current.setOutputTokens(4096));
    expect(loadConnections().connections[1]).toMatchObject({ outputBudgetMode: 'manual', maxOutputTokens: 4096 });
    act(() => result.current.setConnectionId('a'));
    expect(result.current.connection?.id).toBe('a');
    expect(loadConnections().defaultId).toBe('or');
  });

  it('reports a failed save and keeps its copy', () => {
    saveConnections({ connections: [connection('a', 'ollama', 'x', ['x'])], defaultId: null });
    const { result } = renderHook(() => useConnectionPicker());
    vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
      throw new Error('full');
    });
    act(() => result.current.setModel('y'));
    expect(result.current.storageError).toBe(true);
    expect(result.current.connection?.model).toBe('x');
  });

  it('follows saves made elsewhere in this window and in other windows', () => {
    saveConnections({ connections: [connection('a', 'ollama', 'x', ['x'])], defaultId: null });
    const { result } = renderHook(() => useConnectionPicker());
    act(() => void setCurrentModel('a', 'y', false));
    expect(result.current.connection?.model).toBe('y');
    localStorage.setItem(STORAGE_KEY, JSON.stringify({ connections: [connection('a', 'ollama', 'z', ['z'])], defaultId: 'a' }));
    act(() => void window.dispatchEvent(new StorageEvent('storage', { key: STORAGE_KEY })));
    expect(result.current.connection?.model).toBe('z');
  });

  it('takes an initial connection in place of the stored one', () => {
    saveConnections({ connections: [connection('a', 'ollama', 'x', ['x']), connection('b', 'ollama', 'y', ['y'])], defaultId: 'a' });
    const initial = { ...connection('b', 'ollama', 'z', ['z']), label: 'Edited' };
    const { result } = renderHook(() => useConnectionPicker(initial));
    expect(result.current.connection).toEqual(initial);
  });
});

describe('the aiModel palette command', () => {
  it('offers every pair but the current one, and choosing one makes it the default', () => {
    const ctx = testContext();
    saveConnections({ connections: [connection('a', 'ollama', 'x', ['x'])], defaultId: 'a' });
    const [command] = aiModelCommands(ctx.t);
    expect(command!.isAvailable(ctx)).toBe(false);
    saveConnections({ connections: [connection('a', 'ollama', 'x', ['x', 'y']), connection('b', 'lmstudio', 'q', ['q'])], defaultId: 'a' });
    expect(command!.isAvailable(ctx)).toBe(true);
    const subs = command!.subCommands!(ctx);
    expect(subs.map((s) => [s.title, s.isAvailable(ctx)])).toEqual([
      ['A: x', false],
      ['A: y', true],
      ['B: q', true],
    ]);
    subs[2]!.run(ctx);
    expect(loadConnections()).toMatchObject({ defaultId: 'b', connections: [{ model: 'x' }, { model: 'q' }] });
  });
});
