// Which cards a change draws again: only the cards it concerns, whatever the size of the board.
import { act, fireEvent, render, screen, within } from '@testing-library/react';
import { Profiler, type ReactNode } from 'react';
import { useStore } from 'zustand';
import { CardServicesProvider } from '../cards';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { AppProvider } from '../document-state';
import { createHarness, openIn, type Harness } from '../test/documentHarness';
import { BoardSurface } from './BoardSurface';
import { CardRendererProvider, ItemCardView, type CardRenderer } from './cardView';
import { INPUT_QUIET_MS } from './useInputQuiet';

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

// The window around the board draws again on every change of the document's state, and hands
// the cards their services on each draw.
const cardServices = { runAiAction: () => undefined };
function WholeWindow({ children }: { children: ReactNode }) {
  useStore(h.session.store);
  return <CardServicesProvider services={cardServices}>{children}</CardServicesProvider>;
}

function show() {
  render(
    <AppProvider session={h.session}>
      <WholeWindow>
        <CardRendererProvider value={countingRenderer}>
          <BoardSurface />
        </CardRendererProvider>
      </WholeWindow>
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
      name: 'a save of the file draws no card',
      prepare: () => undefined,
      change: () => act(() => h.session.dispatch({ type: 'MARK_SAVED', revision: { mtimeMs: 1, size: 1, hash: 'saved' } })),
      expected: [],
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

// A novel-sized board: ten chapters of 500 scenes.
function largeDocument(columns: number, perColumn: number): string {
  const lines = ['---', 'file_open: false', 'language: en', 'auto_save: false', '---', '', '# Saga', ''];
  let made = 0;
  for (let c = 0; c < columns; c++) {
    lines.push(`## Chapter ${c + 1}`, '');
    for (let i = 0; i < perColumn; i++) {
      made++;
      lines.push(`* Scene ${made}: the tide turns ::#draft`, `  Mara counts ${made} gulls and **never** says why.`);
    }
    lines.push('');
  }
  lines.push('## Archive', '');
  return lines.join('\n');
}

describe('a board of 5,000 cards', () => {
  beforeEach(async () => {
    h.dispose();
    h = createHarness();
    await openIn(h, largeDocument(10, 500));
    drawn = new Map();
  });

  const columnNames = () => [...document.querySelectorAll('[data-column-root]')].map((c) => c.getAttribute('aria-label'));

  it('draws only the columns near the view, and a column that takes the focus', () => {
    show();
    const names = columnNames();
    expect(names[0]).toBe('Chapter 1');
    expect(names.length).toBeLessThan(10);
    expect(names).not.toContain('Chapter 10');
    expect(document.querySelectorAll('.board-column-spacer').length).toBeGreaterThan(0);
    // Each drawn column draws the first of its long list of cards, no more.
    expect(document.querySelectorAll('[data-card-root]').length).toBeLessThanOrEqual(names.length * 40);
    act(() => h.session.dispatch({ type: 'SET_FOCUS', columnIndex: 9, itemIndex: 0 }));
    expect(columnNames()).toContain('Chapter 10');
  });

  const wait = (ms: number) =>
    act(async () => {
      await h.advance(ms);
    });

  it('draws the columns in view first and the ones beside them once the writer pauses', async () => {
    show();
    const first = columnNames();
    await wait(INPUT_QUIET_MS / 2);
    // A key while they wait holds them back: the writer's keys come first.
    fireEvent.keyDown(window, { key: 'a' });
    await wait(INPUT_QUIET_MS / 2 + 50);
    expect(columnNames()).toEqual(first);
    await wait(INPUT_QUIET_MS);
    const after = columnNames();
    expect(after.slice(0, first.length)).toEqual(first);
    expect(after.length).toBeGreaterThan(first.length);
    expect(after).not.toContain('Chapter 10');
  });

  it('a keystroke in a card editor draws only that card', () => {
    show();
    const scene = h.session.getState().boards[0]!.columns[0]!.items[2]!;
    const root = document.querySelector<HTMLElement>(`[data-card-root][data-card-id="${scene.id}"]`)!;
    fireEvent.doubleClick(root);
    const field = within(root).getByRole('textbox', { name: 'Card text' });
    drawn.clear();
    fireEvent.change(field, { target: { value: `${(field as HTMLTextAreaElement).value}!` } });
    expect(drawnCards()).toEqual([scene.text]);
  });
});
