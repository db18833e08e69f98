import { act, fireEvent, render, screen, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { AppProvider } from '../document-state';
import { createHarness, openIn, type Harness } from '../test/documentHarness';
import { BoardSurface } from './BoardSurface';

// Rendered cards load the whole Markdown pipeline; a busy machine needs more than the default.
vi.setConfig({ testTimeout: 30_000 });

const DOC = `---
file_open: false
language: en
---

# Plot

## Ideas

* Opening scene
* Second scene
* Third scene

## Later

* Far card

## Archive
`;

let h: Harness;
let frames: FrameRequestCallback[];
beforeEach(async () => {
  h = createHarness();
  await openIn(h, DOC);
  frames = [];
  vi.spyOn(window, 'requestAnimationFrame').mockImplementation((callback) => frames.push(callback));
});
afterEach(() => {
  vi.restoreAllMocks();
  h.dispose();
});

function show() {
  render(
    <AppProvider session={h.session}>
      <BoardSurface />
    </AppProvider>,
  );
  nextFrames();
}

/** Runs the frames the board asked for, and those they ask for in turn. */
function nextFrames() {
  for (let round = 0; round < 5 && frames.length > 0; round++) act(() => frames.splice(0).forEach((frame) => frame(0)));
}

const cardRoot = (text: string) => screen.getByText(text).closest<HTMLElement>('[data-card-root]')!;
const editor = () => screen.queryByRole('textbox', { name: 'Card text' }) as HTMLTextAreaElement | null;

/** The texts of the cards the board marks focused, and of the card that has the keyboard focus. */
function focusShown() {
  const marked = [...document.querySelectorAll('[data-card-id][data-focused="true"]')].map((card) =>
    card.querySelector('[data-card-root]')!.textContent!.trim(),
  );
  const focused = document.activeElement?.closest('[data-card-root]')?.textContent?.trim() ?? null;
  return { marked, focused };
}

function press(key: string, modifiers: { ctrlKey?: boolean; shiftKey?: boolean } = {}) {
  fireEvent.keyDown(document.activeElement ?? window, { key, code: `Key${key.toUpperCase()}`, ...modifiers });
  nextFrames();
}

describe('the keyboard focus and the card the board marks focused', () => {
  it('stay on one card while two cards are grouped, and the grouping undone and redone', () => {
    show();
    act(() => cardRoot('Second scene').focus());
    fireEvent.click(cardRoot('Second scene'), { ctrlKey: true });
    act(() => cardRoot('Third scene').focus());
    fireEvent.click(cardRoot('Third scene'), { ctrlKey: true });
    nextFrames();
    expect(focusShown()).toEqual({ marked: ['Third scene'], focused: 'Third scene' });

    const steps: Array<[string, () => void, string]> = [
      ['grouped', () => press('g', { ctrlKey: true }), 'group'],
      ['undone', () => press('z', { ctrlKey: true }), 'card'],
      ['redone', () => press('z', { ctrlKey: true, shiftKey: true }), 'group'],
      ['undone again', () => press('z', { ctrlKey: true }), 'card'],
    ];
    for (const [step, move, kind] of steps) {
      move();
      const items = h.session.getState().boards[0]!.columns[0]!.items;
      expect(items.some((card) => card.kind === 'group'), step).toBe(kind === 'group');
      const shown = focusShown();
      expect(shown.marked, step).toHaveLength(1);
      expect(shown.focused, step).toBe(shown.marked[0]);
    }
  });

  it.each([
    ['nothing has the focus', () => (document.activeElement as HTMLElement | null)?.blur()],
    ['another card has the focus', () => cardRoot('Opening scene').focus()],
  ])('leaves a just-opened editor open with the focus in it while a board focus move waits for its frame (%s)', async (_, before) => {
    show();
    act(before);
    // The board moves its focus to another column on the next frame.
    act(() => h.dispatch({ type: 'SET_FOCUS', columnIndex: 1, itemIndex: 0 }));
    expect(frames.length).toBeGreaterThan(0);
    const card = cardRoot('Third scene');
    // A double-click on a card that did not have the focus: press, release, press, release.
    fireEvent.pointerDown(card);
    act(() => card.focus());
    fireEvent.pointerUp(card);
    fireEvent.click(card, { detail: 1 });
    fireEvent.pointerDown(card);
    fireEvent.pointerUp(card);
    fireEvent.click(card, { detail: 2 });
    fireEvent.doubleClick(card);
    expect(editor()).toHaveFocus();
    nextFrames();
    expect(editor()).toHaveFocus();
    fireEvent.change(editor()!, { target: { value: 'Third scene at night' } });
    nextFrames();
    expect(editor()?.value).toBe('Third scene at night');
    expect(within(document.body).queryByText('Far card')?.closest('[data-card-root]')).not.toHaveFocus();
  });
});
