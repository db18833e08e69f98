import { afterEach, describe, expect, it, vi } from 'vitest';
import type { DocumentWindowAction } from '../document-state';
import { documentFrom } from '../editing/testDocuments';
import { REVEAL_LOCALLY_EVENT, revealCard } from './revealCard';
import { scrollIntoViewAmounts, type Box } from './scrollRule';
import { isOwnRevealSource } from './useRevealRequests';

const box = (top: number, height: number, left = 0, width = 100): Box => ({ top, left, width, height });
const AREA = box(100, 400, 0, 600);

describe('the scroll-into-view rule (margin 16)', () => {
  it.each([
    { what: 'inside: nothing moves', target: box(200, 50), block: 'nearest', dy: 0 },
    { what: 'below: aligned on its bottom', target: box(480, 50), block: 'nearest', dy: 480 + 50 - (500 - 16) },
    { what: 'above: aligned on its top', target: box(90, 50), block: 'nearest', dy: 90 - 116 },
    { what: 'start, inside the margins: stays', target: box(200, 50), block: 'start', dy: 0 },
    { what: 'start, sticking out: top to the margin', target: box(60, 50), block: 'start', dy: 60 - 116 },
    { what: 'end, sticking out: bottom to the margin', target: box(460, 50), block: 'end', dy: 510 - 484 },
    { what: 'tall and 100 px visible: stays', target: box(400, 900), block: 'nearest', dy: 0 },
    { what: 'tall, 40 px visible below: top aligned', target: box(460, 900), block: 'nearest', dy: 460 - 116 },
    { what: 'tall, sticking out above with 40 px visible: bottom aligned', target: box(-760, 900), block: 'nearest', dy: 140 - 484 },
  ] as const)('$what', ({ target, block, dy }) => {
    expect(scrollIntoViewAmounts({ target, area: AREA, block }).dy).toBe(dy);
  });

  it.each([
    { what: 'sticking out right', target: box(200, 50, 560, 100), dx: 660 - 584 },
    { what: 'sticking out left', target: box(200, 50, -30, 100), dx: -30 - 16 },
    { what: 'inside', target: box(200, 50, 100, 100), dx: 0 },
  ])('horizontally: $what', ({ target, dx }) => {
    expect(scrollIntoViewAmounts({ target, area: AREA, block: 'nearest' }).dx).toBe(dx);
  });

  it('clips the area to the window', () => {
    // The area runs to 500 but the window ends at 300: a target at 280 sticks out.
    expect(scrollIntoViewAmounts({ target: box(280, 40), area: AREA, block: 'nearest', viewportHeight: 300 }).dy).toBe(320 - 284);
  });
});

describe('who may ask this window to reveal a card', () => {
  it.each([
    { event: 'play:reveal-card', source: 'play', own: 'main', ok: true },
    { event: 'play:reveal-card', source: 'play-doc-1-abcd', own: 'doc-1-abcd', ok: true },
    { event: 'play:reveal-card', source: 'play', own: 'doc-1-abcd', ok: false },
    { event: 'play:reveal-card', source: 'doc-2-wxyz', own: 'doc-1-abcd', ok: false },
    { event: 'story-graph:reveal-card', source: 'story-graph-main-lz1-abc123', own: 'main', ok: true },
    { event: 'story-graph:reveal-card', source: 'story-graph-doc-1-abcd-lz1-abc123', own: 'main', ok: false },
    { event: 'story-graph:reveal-card', source: 'story-graph-main-lz1-abc123-extra', own: 'main', ok: false },
    { event: 'story-graph:reveal-card', source: '', own: 'main', ok: false },
  ])('$source to $own: $ok', ({ event, source, own, ok }) => {
    expect(isOwnRevealSource(event, source, own)).toBe(ok);
  });
});

describe('revealCard', () => {
  afterEach(() => vi.restoreAllMocks());
  const doc = documentFrom('# One\n\n## A\n\n* first\n\n# Two\n\n## B\n\n* elsewhere\n* target\n');

  it('switches to the card’s board and focuses it; a surface that shows the card itself takes over', () => {
    const actions: DocumentWindowAction[] = [];
    const cardId = doc.boards[1]!.columns[0]!.items[1]!.id;
    const cancel = (e: Event) => e.preventDefault();
    window.addEventListener(REVEAL_LOCALLY_EVENT, cancel);
    expect(revealCard({ boards: doc.boards, activeBoard: 0 }, (a) => actions.push(a), cardId)).toBe(true);
    window.removeEventListener(REVEAL_LOCALLY_EVENT, cancel);
    expect(actions).toEqual([
      { type: 'SET_ACTIVE_BOARD', index: 1 },
      { type: 'SET_ACTIVE_PANEL', panel: 'main' },
      { type: 'SET_FOCUS', boardIndex: 1, columnIndex: 0, itemIndex: 1 },
    ]);
  });

  it('answers false for a card that does not exist', () => {
    const dispatch = vi.fn();
    expect(revealCard({ boards: doc.boards, activeBoard: 0 }, dispatch, 'nope')).toBe(false);
    expect(dispatch).not.toHaveBeenCalled();
  });
});
