// Following an internal link from a card: to a card of this document, or to another document.
import {
  headingSlug,
  parseHeadingLine,
  parseReferenceTarget,
  resolveReferencePath,
  type Board,
  type Card,
  type ReferenceTarget,
} from '../document';
import type { CardServices } from './cardServices';
import { sendAction, type WindowDispatch } from './windowActions';

export interface CardLocation {
  boardIndex: number;
  columnIndex: number;
  itemIndex: number;
  card: Card;
}

function slugOf(card: Card): string {
  const lines = card.text.split('\n');
  const heading = lines.map(parseHeadingLine).find((h) => h !== null);
  const first = heading ? heading.text : (lines.find((l) => l.trim() !== '') ?? '');
  return headingSlug(first).toLowerCase();
}

function matches(card: Card, target: ReferenceTarget): boolean {
  switch (target.anchorKind) {
    case 'linkId':
      return card.linkId === target.anchor;
    case 'blockId':
      return new RegExp(`(^|\\s)\\^${target.anchor}(?=\\s|$)`, 'm').test(card.text);
    case 'slug':
      return slugOf(card) === target.anchor.toLowerCase();
  }
}

export function locateCard(boards: readonly Board[], target: ReferenceTarget): CardLocation | null {
  for (let b = 0; b < boards.length; b++) {
    const columns = boards[b]!.columns;
    for (let c = 0; c < columns.length; c++) {
      const i = columns[c]!.items.findIndex((card) => matches(card, target));
      if (i !== -1) return { boardIndex: b, columnIndex: c, itemIndex: i, card: columns[c]!.items[i]! };
    }
  }
  return null;
}

export interface LinkContext {
  boards: readonly Board[];
  documentPath: string;
  dispatch: WindowDispatch;
  services: Pick<CardServices, 'openLinkedDocument'>;
  notify: (key: 'linkNotFound' | 'linkedDocumentFailed') => void;
  /** Shows the card once the window shows its board. */
  reveal?: (itemId: string) => void;
}

export type LinkOutcome = 'local' | 'other' | 'missing' | 'failed' | 'ignored';

/** Shows the linked card: leaves the read view, opens the main panel and the card's board. */
export async function followInternalLink(href: string, ctx: LinkContext): Promise<LinkOutcome> {
  const target = parseReferenceTarget(href);
  if (!target) return 'ignored';
  const path = target.path === '' ? ctx.documentPath : resolveReferencePath(target.path, ctx.documentPath);
  if (path === ctx.documentPath) {
    const found = locateCard(ctx.boards, target);
    if (!found) {
      ctx.notify('linkNotFound');
      return 'missing';
    }
    sendAction(ctx.dispatch, { type: 'EXIT_READ_VIEW' });
    sendAction(ctx.dispatch, { type: 'SET_ACTIVE_PANEL', panel: 'main' });
    sendAction(ctx.dispatch, { type: 'SET_ACTIVE_BOARD', index: found.boardIndex });
    sendAction(ctx.dispatch, { type: 'SET_FOCUS', boardIndex: found.boardIndex, columnIndex: found.columnIndex, itemIndex: found.itemIndex });
    ctx.reveal?.(found.card.id);
    return 'local';
  }
  if (!ctx.services.openLinkedDocument) {
    ctx.notify('linkedDocumentFailed');
    return 'failed';
  }
  try {
    await ctx.services.openLinkedDocument({ documentPath: path, target });
    return 'other';
  } catch (error) {
    console.error('Linked document could not be opened', error);
    ctx.notify('linkedDocumentFailed');
    return 'failed';
  }
}

/** Focuses a card's element once the page has drawn it. */
export function focusCardElement(itemId: string): void {
  requestAnimationFrame(() => {
    const id = typeof CSS !== 'undefined' && CSS.escape ? CSS.escape(itemId) : itemId.replace(/["\\]/g, '\\$&');
    const el = document.querySelector<HTMLElement>(`[data-card-id="${id}"]`);
    el?.focus();
    el?.scrollIntoView?.({ block: 'nearest' });
  });
}
