import { act, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { createDocumentSession } from '../document-state';
import { documentFrom } from '../editing/testDocuments';
import { initTranslations } from '../i18n';
import type { OutlineEdits } from './boardOutline';
import { navigateToEntry } from './navigate';
import { OutlinePanel, type OutlinePanelProps } from './OutlinePanel';
import { HOLD_MS, positionKey, scrollReleasesHold } from './position';
import { buildOutlineTree } from './tree';
import { outlinePlacement, storedScope, storeScope } from './visibility';

initTranslations('en');

const DOC = documentFrom(`# Act One

## Scenes

* # Arrival
  The train comes in.
  ## At the station
  Rain.
* Plain card

# Act Two

## Notes

* Two words here
`);
const [one, two] = DOC.boards;
const scenes = one!.columns[0]!;
const arrival = scenes.items[0]!;
const tree = buildOutlineTree({ boards: DOC.boards, settings: DOC.settings, scope: 'all', activeBoardId: one!.id, cardEntries: true });

describe('the row the reading position names', () => {
  const station = arrival.text.indexOf('## At the station');
  it.each([
    { what: 'the heading at or before the offset', position: { boardId: one!.id, itemId: arrival.id, offset: station + 3 }, key: (k: string) => k.startsWith(`h:${arrival.id}:`) && tree.index.byKey.get(k)!.label === 'At the station' },
    { what: 'before every heading: the first one', position: { boardId: one!.id, itemId: arrival.id, offset: 0 }, key: (k: string) => tree.index.byKey.get(k)!.label === 'Arrival' },
    { what: 'a card without headings: the card', position: { boardId: one!.id, itemId: scenes.items[1]!.id, offset: 4 }, key: (k: string) => k === `c:${scenes.items[1]!.id}` },
    { what: 'no card: the column', position: { boardId: one!.id, columnId: scenes.id }, key: (k: string) => k === `k:${scenes.id}` },
    { what: 'nothing focused: the board', position: { boardId: two!.id }, key: (k: string) => k === `b:${two!.id}` },
  ])('$what', ({ position, key }) => {
    expect(key(positionKey(position, tree)!)).toBe(true);
  });

  it.each([
    { from: 0, to: 300, height: 400, released: false },
    { from: 0, to: 301, height: 400, released: true },
    { from: 900, to: 500, height: 400, released: true },
  ])('a scroll from $from to $to in an area $height high releases the hold: $released', ({ from, to, height, released }) => {
    expect(scrollReleasesHold(from, to, height)).toBe(released);
  });
});

describe('where the outline goes', () => {
  it.each([
    { what: 'on the desktop always beside the board', available: 400, desktop: true, side: true },
    { what: 'elsewhere beside the board when there is room', available: 547, desktop: false, side: true },
    { what: 'elsewhere over the board when narrow', available: 546, desktop: false, side: false },
  ])('$what', ({ available, desktop, side }) => {
    expect(outlinePlacement(available, 280, desktop).side).toBe(side);
  });

  it('keeps the scope of each view apart, and only scopes that view has', () => {
    storeScope('storyMap', 'visible');
    storeScope('board', 'active');
    expect([storedScope('board'), storedScope('storyMap')]).toEqual(['active', 'visible']);
    localStorage.setItem('tessmarch.outline.boardScope', 'visible');
    expect(storedScope('board')).toBe('all');
  });
});

describe('the panel hosted by any view', () => {
  afterEach(() => {
    localStorage.clear();
    vi.useRealTimers();
  });

  const edits = (): OutlineEdits => ({
    prepareRename: () => null,
    onRename: () => ({}),
    prepareMove: () => null,
    onMove: () => ({}),
    onDelete: () => ({}),
    onKeyboard: () => ({}),
    onHistory: () => undefined,
    onSelectionChange: () => undefined,
  });
  const props = (extra: Partial<OutlinePanelProps> = {}): OutlinePanelProps => ({
    view: 'storyMap',
    boards: DOC.boards,
    settings: DOC.settings,
    activeBoardId: one!.id,
    documentKey: 'doc',
    locked: false,
    position: null,
    edits: edits(),
    onNavigate: () => true,
    onClose: () => undefined,
    ...extra,
  });
  const labels = () => [...document.querySelectorAll('[role="treeitem"] .outline-label')].map((r) => r.textContent);

  it('the story map lists only the boards it shows in its "visible" scope', () => {
    localStorage.setItem('tessmarch.outline.storyMapScope', 'visible');
    render(<OutlinePanel {...props({ visibleBoardIds: [two!.id] })} />);
    expect(labels()).toContain('Act Two');
    expect(labels()).not.toContain('Act One');
  });

  it('holds the chosen row for a moment after a navigation, then follows the reader again', () => {
    vi.useFakeTimers();
    const onNavigate = vi.fn(() => true);
    const elsewhere = { boardId: two!.id };
    const view = render(<OutlinePanel {...props({ onNavigate, position: elsewhere })} />);
    const current = () => document.querySelector('[data-position="current"]')?.getAttribute('data-key');
    expect(current()).toBe(`b:${two!.id}`);
    fireEvent.click(screen.getByRole('button', { name: 'Expand all' }));
    fireEvent.click(screen.getByText('Plain card'));
    expect(onNavigate).toHaveBeenCalledWith(expect.objectContaining({ itemId: scenes.items[1]!.id }));
    // The reader's position has not caught up yet: the chosen row stays current.
    view.rerender(<OutlinePanel {...props({ onNavigate, position: { ...elsewhere } })} />);
    expect(current()).toBe(`c:${scenes.items[1]!.id}`);
    act(() => void vi.advanceTimersByTime(HOLD_MS));
    expect(current()).toBe(`b:${two!.id}`);
  });
});

describe('going to an entry while the read view shows the board', () => {
  it('a card the read view does not show leaves the read view with a notice', () => {
    vi.useFakeTimers({ toFake: ['requestAnimationFrame'] });
    const notify = vi.fn();
    const session = createDocumentSession({ notify });
    session.store.setState({ ...session.getState(), boards: DOC.boards, settings: DOC.settings, readView: { ...session.getState().readView, active: true, scope: { kind: 'board' } } }, true);
    navigateToEntry(session, tree.index.byKey.get(`c:${scenes.items[1]!.id}`)!);
    vi.runAllTimers();
    expect(notify).toHaveBeenCalledWith('The read view does not show that card.');
    expect(session.getState().readView.active).toBe(false);
    expect(session.getState().focusedItemIndex).toBe(1);
    vi.useRealTimers();
  });
});
