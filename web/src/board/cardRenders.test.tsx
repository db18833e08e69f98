// Which cards a change draws again: only the cards it concerns, whatever the size of the board.
import { act, fireEvent, render, screen, within } from '@testing-library/react';
import { Profiler } from 'react';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { AppProvider } from '../document-state';
import { createHarness, openIn, type Harness } from '../test/documentHarness';
import { BoardSurface } from './BoardSurface';
import { CardRendererProvider, ItemCardView, type CardRenderer } from './cardView';

const DOC = `---
file_open: false
language: en
---

# Plot

## Ideas

* alpha
* beta
* gamma

## Drafts

* delta
* epsilon

## Archive
`;

let h: Harness;
let drawn: Map<string, number>;
beforeEach(async () => {
  h = createHarness();
  await openIn(h, DOC);
  drawn = new Map();
});
afterEach(() => h.dispose());

// Every card sits in a profiler of its own, which reports each commit that drew anything in it.
const countingRenderer: CardRenderer = (props) => (
  <Profiler id={props.card.text} onRender={(id) => drawn.set(id, (drawn.get(id) ?? 0) + 1)}>
    <ItemCardView {...props} />
  </Profiler>
);

function show() {
  render(
    <AppProvider session={h.session}>
      <CardRendererProvider value={countingRenderer}>
        <BoardSurface />
      </CardRendererProvider>
    </AppProvider>,
  );
}

const card = (text: string) => screen.getByText(text).closest<HTMLElement>('[data-card-root]')!;
const drawnCards = () => [...drawn.keys()].sort();

function openEditor(text: string): HTMLTextAreaElement {
  fireEvent.doubleClick(card(text));
  return within(card(text)).getByRole('textbox', { name: 'Card text' }) as HTMLTextAreaElement;
}

describe('drawing cards again', () => {
  it.each([
    {
      name: 'a keystroke in a card editor draws only that card',
      prepare: () => openEditor('beta'),
      change: (field: HTMLTextAreaElement | undefined) => fireEvent.change(field!, { target: { value: `${field!.value}!` } }),
      expected: ['beta'],
    },
    {
      name: 'moving the focus draws only the cards that gain and lose it',
      prepare: () => void act(() => h.session.dispatch({ type: 'SET_FOCUS', columnIndex: 0, itemIndex: 0 })),
      change: () => act(() => h.session.dispatch({ type: 'SET_FOCUS', columnIndex: 1, itemIndex: 1 })),
      expected: ['alpha', 'epsilon'],
    },
    {
      name: 'a held modifier key draws no card that shows no preview',
      prepare: () => undefined,
      change: () => fireEvent.keyDown(window, { key: 'Control', ctrlKey: true }),
      expected: [],
    },
  ])('$name', ({ prepare, change, expected }) => {
    show();
    const field = prepare();
    drawn.clear();
    change(field ?? undefined);
    expect(drawnCards()).toEqual(expected);
  });

  it('an edit of one card draws that card and no other, also in its own column', () => {
    show();
    // The edited card holds the focus already, so the edit moves it nowhere.
    act(() => h.session.dispatch({ type: 'SET_FOCUS', columnIndex: 0, itemIndex: 1 }));
    drawn.clear();
    act(() => h.session.dispatch({ type: 'EDIT_ITEM', boardIndex: 0, columnIndex: 0, itemIndex: 1, item: { text: 'beta two' } }));
    expect(screen.getByText('beta two')).toBeInTheDocument();
    expect(drawnCards()).toEqual(['beta two']);
  });
});
