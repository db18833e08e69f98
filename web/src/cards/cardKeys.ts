// The keys of a focused card that is not being edited, as commands. Keys are tested through the
// shortcut catalogue, so every platform gets its own modifiers.
import { isMoveModifier, matchesShortcut, type ShortcutKeyEvent } from '../shortcuts';

export type Direction = 'up' | 'down' | 'left' | 'right';

export type CardKeyCommand =
  | { type: 'focusColumn' }
  | { type: 'copy' }
  | { type: 'cut' }
  | { type: 'edit'; caret: 'start' | 'end' }
  | { type: 'leitnerReveal' }
  | { type: 'leitnerSwitch' }
  | { type: 'leitnerAnswer' }
  | { type: 'toggleGroup' }
  | { type: 'insert'; where: 'above' | 'below' }
  | { type: 'copyLink' }
  | { type: 'editAndPaste' }
  | { type: 'archive' }
  | { type: 'askDelete' }
  | { type: 'openAddEditor'; position: 'top' | 'bottom' }
  | { type: 'moveToDone' }
  | { type: 'duplicate'; direction: Direction }
  | { type: 'moveOutOfGroup'; direction: 'up' | 'down' }
  | { type: 'move'; direction: Direction }
  | { type: 'page'; direction: 'up' | 'down' }
  | { type: 'focusNeighbour'; direction: 'up' | 'down' }
  | { type: 'focusAcross'; direction: 'left' | 'right' };

export interface CardKeyContext {
  apple: boolean;
  isGroupHead: boolean;
  isGroupMember: boolean;
  inArchive: boolean;
  /** Leitner mode: the card has the Leitner blur and focus; `revealed` when its answer shows. */
  leitner: { active: boolean; revealed: boolean };
}

const ARROWS: Record<string, Direction> = { ArrowUp: 'up', ArrowDown: 'down', ArrowLeft: 'left', ArrowRight: 'right' };

function plain(e: ShortcutKeyEvent): boolean {
  return !e.ctrlKey && !e.metaKey && !e.altKey;
}

export function cardKeyCommand(event: ShortcutKeyEvent, ctx: CardKeyContext): CardKeyCommand | null {
  const options = { apple: ctx.apple };
  const is = (id: string) => matchesShortcut(event, id, options);
  const arrow = ARROWS[event.key];
  const leitner = ctx.leitner.active;

  if (event.key === 'Escape' && plain(event) && !event.shiftKey) return { type: 'focusColumn' };
  if (is('copySelection')) return { type: 'copy' };
  if (is('cutCards')) return { type: 'cut' };
  // With the answer shown, Enter and the arrows answer the card instead of editing or moving.
  if (leitner && ctx.leitner.revealed && plain(event) && !event.shiftKey) {
    if (event.key === 'Enter') return { type: 'leitnerAnswer' };
    if (arrow) return { type: 'leitnerSwitch' };
  }
  if (event.key === 'Enter' && plain(event)) return { type: 'edit', caret: event.shiftKey ? 'start' : 'end' };
  if (leitner && event.key === ' ' && plain(event) && !event.shiftKey) return { type: 'leitnerReveal' };
  if (ctx.isGroupHead && event.key === ' ' && plain(event) && !event.shiftKey) return { type: 'toggleGroup' };
  if (is('insertCardAbove')) return { type: 'insert', where: 'above' };
  if (is('insertCardBelow')) return { type: 'insert', where: 'below' };
  if (is('copyCardLink')) return { type: 'copyLink' };
  if (is('pasteCard')) return { type: 'editAndPaste' };
  if (is('deleteCardPermanent')) return { type: 'askDelete' };
  if (is('archiveCard')) return ctx.inArchive ? { type: 'askDelete' } : { type: 'archive' };
  if (is('addCardAbove')) return { type: 'openAddEditor', position: 'top' };
  if (is('addCardBelow')) return { type: 'openAddEditor', position: 'bottom' };
  if (is('moveToDone')) return { type: 'moveToDone' };
  if (arrow && (is('duplicateCardVertical') || is('duplicateCardAcross'))) return { type: 'duplicate', direction: arrow };
  if (
    ctx.isGroupMember &&
    event.ctrlKey &&
    event.altKey &&
    !event.metaKey &&
    !event.shiftKey &&
    (arrow === 'up' || arrow === 'down')
  ) {
    return { type: 'moveOutOfGroup', direction: arrow };
  }
  if (arrow && (is('moveCardWithin') || is('moveCardAcross'))) return { type: 'move', direction: arrow };
  if ((event.key === 'PageUp' || event.key === 'PageDown') && plain(event) && !event.shiftKey) {
    return { type: 'page', direction: event.key === 'PageUp' ? 'up' : 'down' };
  }
  if ((arrow === 'up' || arrow === 'down') && plain(event) && !event.shiftKey && !isMoveModifier(event, ctx.apple)) {
    return { type: 'focusNeighbour', direction: arrow };
  }
  if ((arrow === 'left' || arrow === 'right') && plain(event) && !event.shiftKey) {
    return { type: 'focusAcross', direction: arrow };
  }
  return null;
}
