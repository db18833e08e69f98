import { act, cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { createHarness, openIn, type Harness } from '../../test/documentHarness';
import type { ChatMessage } from '../../bridge';
import { STORAGE_KEY } from '../connections/store';
import { AiWorkspaceHost } from '../workspace/AiWorkspaceHost';
import { AiWorkspaceProvider } from '../workspace/AiWorkspaceProvider';
import { openRewrite } from '../workspace/entryPoints';
import { useWorkspaceStore, type WorkspaceStore } from '../workspace/workspaceStore';
import { RECENT_KEY } from './recentStore';

const DOC = `---
file_open: false
language: en
ai:
  operations:
    - id: mine
      label: Darker
      instruction: Make it darker.
      output_mode: rewrite
---

# Plot

## Ideas

* The keeper wakes
* The storm rises
`;

let h: Harness;
let store: WorkspaceStore;
const channels: number[] = [];

function Capture() {
  store = useWorkspaceStore()!;
  return <AiWorkspaceHost store={store} session={h.session} />;
}

beforeEach(async () => {
  h = createHarness();
  await openIn(h, DOC);
  localStorage.removeItem(RECENT_KEY);
  localStorage.setItem(STORAGE_KEY, JSON.stringify({ connections: [{ id: 'c1', label: 'Local', kind: 'ollama', baseUrl: 'http://127.0.0.1:9', model: 'llama3', models: ['llama3'] }], defaultId: 'c1' }));
  channels.length = 0;
  h.fake.answer('ai_model_limits', () => ({ contextTokens: 8192, maxOutputTokens: null, model: 'llama3', source: 'provider', pricing: null }));
  h.fake.answer('ai_generate', (args: { onEvent: { channel: number } }) => {
    channels.push(args.onEvent.channel);
    return new Promise(() => undefined);
  });
  h.fake.answer('ai_cancel', () => null);
  render(
    <AiWorkspaceProvider session={h.session}>
      <Capture />
    </AiWorkspaceProvider>,
  );
  const first = h.session.getState().boards[0]!.columns[0]!.items[0]!;
  act(() => openRewrite(store, { boardIndex: 0, columnIndex: 0, itemIndex: 0, cardId: first.id, cardText: first.text }));
});

afterEach(() => {
  cleanup();
  h.dispose();
});

const promptSelect = () => screen.getByRole('combobox', { name: 'Prompt' }) as HTMLSelectElement;
const instructionField = () => screen.getByRole('textbox', { name: /^(Additional instructions \(optional\)|How should it be rewritten\?)$/ });

async function send(answer: string) {
  const before = h.fake.callsTo('ai_generate').length;
  fireEvent.click(screen.getByRole('button', { name: 'Rewrite' }));
  await act(() => h.settle());
  await act(() => h.fake.waitForCall('ai_generate', before + 1));
  const channel = channels.at(-1)!;
  act(() => h.fake.sendChannel(channel, { type: 'delta', text: answer }));
  act(() => h.fake.sendChannel(channel, { type: 'done', finishReason: 'stop', inputTokens: 1234, outputTokens: 56 }));
  await act(() => h.settle());
}

const sentUserText = () => {
  const args = h.fake.callsTo('ai_generate').at(-1) as { request: { messages: ChatMessage[] } };
  return args.request.messages.map((m) => m.content).join('\n');
};

describe('prompts in a request', () => {
  it('offers the document’s and the built-in prompts of the mode, and sends the prompt before the writer’s words', async () => {
    const groups = [...promptSelect().querySelectorAll('optgroup')].map((g) => g.label);
    expect(groups).toEqual(['My prompts · Rewrite', 'Built-in prompts · Rewrite']);
    expect(within(promptSelect()).getByRole('option', { name: 'Darker · Custom' })).toBeTruthy();
    // A starter for a text selection is not offered for a whole card.
    expect(within(promptSelect()).queryByRole('option', { name: /Fit the surrounding text/ })).toBeNull();

    fireEvent.change(promptSelect(), { target: { value: 'starter:tighten' } });
    fireEvent.change(screen.getByRole('textbox', { name: 'Additional instructions (optional)' }), { target: { value: '  Keep the storm.  ' } });
    await send('The keeper wakes.');
    expect(sentUserText()).toContain('Tighten this prose while preserving its facts, point of view, tense, dialogue intent and any literal directives. Reply only with the rewritten prose.\n\nKeep the storm.');

    expect(screen.getByText('Tokens: 1,234 in, 56 out', { exact: false })).toBeTruthy();
    expect(screen.getByText('Answer from llama3')).toBeTruthy();
  });

  it('selects the context a starter prefers and says so', () => {
    fireEvent.change(promptSelect(), { target: { value: 'starter:leadInto' } });
    expect(screen.getByRole('status').textContent).toMatch(/^Lead into what follows added context: .+/);
    fireEvent.change(promptSelect(), { target: { value: '' } });
    expect(screen.queryByText(/added context/)).toBeNull();
  });

  it('remembers what was sent and restores its text and prompt', async () => {
    fireEvent.change(promptSelect(), { target: { value: 'custom:mine' } });
    fireEvent.change(instructionField(), { target: { value: 'And colder.' } });
    await send('The keeper wakes, cold.');
    // The request's section closes once a result shows.
    fireEvent.click(screen.getByText('Request'));
    fireEvent.click(screen.getByText('Recent instructions (1)'));

    fireEvent.change(promptSelect(), { target: { value: '' } });
    fireEvent.change(instructionField(), { target: { value: '' } });
    fireEvent.click(screen.getByRole('button', { name: /^And colder\./ }));
    expect(promptSelect().value).toBe('custom:mine');
    expect((instructionField() as HTMLTextAreaElement).value).toBe('And colder.');

    fireEvent.click(screen.getByRole('button', { name: 'Remove “And colder.”' }));
    expect(screen.getByText('No instruction of this kind sent yet.')).toBeTruthy();
  });

  it('saves the request as a prompt of the document, refusing a name the category already has', async () => {
    fireEvent.change(promptSelect(), { target: { value: 'starter:tighten' } });
    fireEvent.click(screen.getByRole('button', { name: 'Save as prompt…' }));
    const dialog = screen.getByRole('dialog', { name: 'Save as prompt' });
    const name = within(dialog).getByRole('textbox', { name: 'Name' }) as HTMLInputElement;
    expect(name.value).toBe('Copy of Tighten prose');

    fireEvent.change(name, { target: { value: ' DARKER ' } });
    fireEvent.click(within(dialog).getByRole('button', { name: 'Save prompt' }));
    expect(within(dialog).getByRole('alert').textContent).toBe('Another prompt of this category already has this name.');
    expect(h.session.getState().settings.ai.operations).toHaveLength(1);

    fireEvent.change(name, { target: { value: '  Tight  ' } });
    fireEvent.click(within(dialog).getByRole('button', { name: 'Save prompt' }));
    expect(screen.queryByRole('dialog')).toBeNull();
    const saved = h.session.getState().settings.ai.operations[1]!;
    expect(saved).toMatchObject({ label: 'Tight', outputMode: 'rewrite', instruction: expect.stringMatching(/^Tighten this prose/) });
    await act(() => h.advance(10_000));
    expect(h.modelWrites().at(-1)?.content).toContain('label: Tight');
    expect(within(promptSelect()).getByRole('option', { name: 'Tight · Custom' })).toBeTruthy();
  });
});
