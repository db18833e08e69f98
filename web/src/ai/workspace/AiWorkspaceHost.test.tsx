import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { ChatMessage } from '../../bridge';
import { createHarness, openIn, type Harness } from '../../test/documentHarness';
import { STORAGE_KEY } from '../connections/store';
import { StoryContextIndex } from '../context/storyIndex';
import { AiWorkspaceHost } from './AiWorkspaceHost';
import { AiWorkspaceProvider } from './AiWorkspaceProvider';
import { openAsk, openRewrite } from './entryPoints';
import { useWorkspaceStore, type WorkspaceStore } from './workspaceStore';

const DOC = `---
file_open: false
language: en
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
});

afterEach(() => {
  cleanup();
  h.dispose();
});

const cards = () => h.session.getState().boards[0]!.columns[0]!.items;

async function runWith(instruction: string, button: string, answer: string[]) {
  fireEvent.change(screen.getByRole('textbox'), { target: { value: instruction } });
  fireEvent.click(screen.getByRole('button', { name: button }));
  await act(() => h.settle());
  await act(() => h.fake.waitForCall('ai_generate'));
  const channel = channels.at(-1)!;
  for (const piece of answer) act(() => h.fake.sendChannel(channel, { type: 'delta', text: piece }));
  act(() => h.fake.sendChannel(channel, { type: 'done', finishReason: 'stop', inputTokens: 10, outputTokens: 5 }));
  await act(() => h.settle());
}

describe('the AI panel', () => {
  it('answers with a link for a cited card, reveals it, and keeps the answer after an edit', async () => {
    const [first, second] = cards();
    act(() => openAsk(store, { boardIndex: 0, columnIndex: 0, itemIndex: 0, scopeKind: 'cards', cardId: first!.id, cardIds: [first!.id] }));
    await runWith('Who wakes?', 'Ask', ['The keeper [card:', `${first!.id}] wakes; not [card:${second!.id}].`]);

    const link = screen.getByRole('link', { name: 'The keeper wakes' });
    expect(link.getAttribute('href')).toBe(`#tessmarch-card:${encodeURIComponent(first!.id)}`);
    // The second card was not sent, so its citation stays as the model wrote it.
    expect(screen.getByText(new RegExp(`not \\[card:${second!.id}\\]`))).toBeTruthy();

    act(() => h.dispatch({ type: 'SET_FOCUS', boardIndex: 0, columnIndex: 0, itemIndex: 1 }));
    fireEvent.click(link);
    expect(h.session.getState().focusedItemIndex).toBe(0);

    act(() => h.edit('The keeper sleeps'));
    expect(screen.getByText(/describes the document as it was sent/)).toBeTruthy();
    expect(screen.getByRole('link', { name: 'The keeper sleeps' })).toBeTruthy();
  });

  it('shows a rewrite as a diff, leaves the document until Accept, and refuses it once the document changed', async () => {
    const [first] = cards();
    act(() => openRewrite(store, { boardIndex: 0, columnIndex: 0, itemIndex: 0, cardId: first!.id, cardText: first!.text }));
    await runWith('Make it darker', 'Rewrite', ['The keeper wakes in the dark']);
    expect(cards()[0]!.text).toBe('The keeper wakes');
    const accept = screen.getByRole('button', { name: 'Apply rewrite' }) as HTMLButtonElement;
    expect(accept.disabled).toBe(false);

    act(() => h.dispatch({ type: 'EDIT_ITEM', boardIndex: 0, columnIndex: 0, itemIndex: 1, item: { text: 'The storm breaks' } }));
    expect(screen.getByText(/changed since this request opened/)).toBeTruthy();
    expect((screen.getByRole('button', { name: 'Apply rewrite' }) as HTMLButtonElement).disabled).toBe(true);
    expect(cards()[0]!.text).toBe('The keeper wakes');
  });

  it('applies an accepted rewrite as one undo step and hides the panel', async () => {
    const [first] = cards();
    act(() => openRewrite(store, { boardIndex: 0, columnIndex: 0, itemIndex: 0, cardId: first!.id, cardText: first!.text }));
    await runWith('Make it darker', 'Rewrite', ['The keeper wakes in the dark']);
    fireEvent.click(screen.getByRole('button', { name: 'Apply rewrite' }));
    expect(cards()[0]!.text).toBe('The keeper wakes in the dark');
    expect(store.getState().visible).toBe(false);
    act(() => h.dispatch({ type: 'UNDO' }));
    expect(cards()[0]!.text).toBe('The keeper wakes');
  });

  it('rewrites only the selected words of a card', async () => {
    const [, second] = cards();
    act(() => openRewrite(store, { boardIndex: 0, columnIndex: 0, itemIndex: 1, cardId: second!.id, cardText: second!.text, selection: 'storm' }));
    await runWith('Stronger word', 'Rewrite', ['tempest']);
    fireEvent.click(screen.getByRole('button', { name: 'Apply rewrite' }));
    expect(cards()[1]!.text).toBe('The tempest rises');
  });

  it('keeps the partial text when a run is cancelled, and changes nothing', async () => {
    const [first] = cards();
    act(() => openRewrite(store, { boardIndex: 0, columnIndex: 0, itemIndex: 0, cardId: first!.id, cardText: first!.text }));
    fireEvent.change(screen.getByRole('textbox'), { target: { value: 'Slowly' } });
    fireEvent.click(screen.getByRole('button', { name: 'Rewrite' }));
    await act(() => h.settle());
    await act(() => h.fake.waitForCall('ai_generate'));
    act(() => h.fake.sendChannel(channels.at(-1)!, { type: 'delta', text: 'The keeper half' }));
    act(() => store.hide());
    // Hidden, the request goes on.
    act(() => h.fake.sendChannel(channels.at(-1)!, { type: 'delta', text: ' wakes' }));
    act(() => store.show());
    fireEvent.click(screen.getByRole('button', { name: 'Cancel' }));
    await act(() => h.settle());
    expect(screen.getAllByText('Generation was cancelled.').length).toBeGreaterThan(0);
    expect(screen.getByText('The keeper half wakes')).toBeTruthy();
    expect(h.fake.callsTo('ai_cancel').length).toBe(1);
    expect(cards()[0]!.text).toBe('The keeper wakes');
  });

  it('builds the document\'s texts once while the instruction is typed, and sends what was typed', async () => {
    const [first] = cards();
    act(() => openAsk(store, { boardIndex: 0, columnIndex: 0, itemIndex: 0, scopeKind: 'project', cardId: first!.id, cardIds: [] }));
    fireEvent.click(screen.getByRole('button', { name: 'Add context' }));
    fireEvent.click(document.querySelector('button.ai-chip[data-source="board_content"]')!);
    const chars = () => Number(/([\d,]+) characters of context/.exec(document.querySelector('.ai-context')!.textContent!)![1]!.replace(/,/g, ''));
    const before = chars();
    const wholeText = vi.spyOn(StoryContextIndex.prototype, 'boardContent');
    const cardRecord = vi.spyOn(StoryContextIndex.prototype, 'cardContext');
    for (const typed of ['W', 'Wh', 'Who', 'Who wakes?']) fireEvent.change(screen.getByRole('textbox'), { target: { value: typed } });
    expect(wholeText).not.toHaveBeenCalled();
    expect(cardRecord).not.toHaveBeenCalled();
    // The preview still follows the instruction.
    expect(chars()).toBe(before + 'Who wakes?'.length);

    fireEvent.click(screen.getByRole('button', { name: 'Ask' }));
    await act(() => h.settle());
    await act(() => h.fake.waitForCall('ai_generate'));
    const sent = (h.fake.callsTo('ai_generate').at(-1) as { request: { messages: ChatMessage[] } }).request.messages;
    expect(sent.at(-1)!.content).toContain('Question:\nWho wakes?');
    expect(sent.at(-1)!.content).toContain(first!.text);
    vi.restoreAllMocks();
  });

  it('updates the selection of the shown request, carrying its instruction, and keeps the earlier one', async () => {
    const [first, second] = cards();
    act(() => h.dispatch({ type: 'SET_FOCUS', boardIndex: 0, columnIndex: 0, itemIndex: 0 }));
    act(() => store.show());
    fireEvent.click(screen.getByRole('button', { name: 'Ask about 1 card' }));
    fireEvent.change(screen.getByRole('textbox'), { target: { value: 'Who is this?' } });
    expect(screen.queryByRole('button', { name: 'Update selection' })).toBeNull();

    act(() => h.dispatch({ type: 'SET_FOCUS', boardIndex: 0, columnIndex: 0, itemIndex: 1 }));
    fireEvent.click(screen.getByRole('button', { name: 'Update selection' }));
    const tab = store.getState().tabs.answer;
    expect(tab.current?.selectionIds).toEqual([second!.id]);
    expect(tab.history.map((o) => o.selectionIds)).toEqual([[first!.id]]);
    const shown = document.querySelector(`[data-owner="${tab.current!.id}"] textarea`) as HTMLTextAreaElement;
    expect(shown.value).toBe('Who is this?');
    expect(screen.queryByRole('button', { name: 'Update selection' })).toBeNull();
  });
});
