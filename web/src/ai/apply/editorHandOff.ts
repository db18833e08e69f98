// Rewrites of a text selection, and rewrites handed back to an open card editor instead of the document.
import { serializeCard, type Card, type DocumentSettings } from '../../document';
import { commentNamespace } from '../../document/playModeSettings';
import type { DocumentWindowAction } from '../../document-state/actions';
import { documentWindowReducer } from '../../document-state/reducer';
import type { DocumentWindowState } from '../../document-state/state';
import { listItemToRaw } from '../operations/cardsAnswer';
import type { DocumentReducer } from './applyActions';
import { fail } from './failure';
import { readAsCard, replaceProse } from './proseOnly';
import { assertPersistable } from './roundTrip';

/** The whole card's text once the selection is replaced by the model's text. */
export function replaceSelection(cardText: string, selection: string, replacement: string): string {
  if (selection.includes('::')) fail('ai.feedback.proseOnly');
  const at = cardText.indexOf(selection);
  if (selection === '' || at === -1 || cardText.indexOf(selection, at + 1) !== -1) fail('ai.feedback.stale');
  return cardText.slice(0, at) + replacement + cardText.slice(at + selection.length);
}

export interface EditorHandOff {
  state: DocumentWindowState;
  settings: DocumentSettings;
  /** The editor's text now, and when the request was opened. */
  editorText: string;
  openedText: string;
  card: Card;
  replacement: string;
  /** With a selection: the editor's text once the replacement is in place. */
  selection?: { resultingText: (replacement: string) => string } | null;
  /** The update the editor would dispatch for a text. */
  updateAction: (text: string) => DocumentWindowAction;
  reducer?: DocumentReducer;
}

function checkUpdate(h: EditorHandOff, text: string): void {
  const reduce = h.reducer ?? documentWindowReducer;
  const next = reduce(h.state, h.updateAction(text));
  assertPersistable(next.boards, next.settings, next.fileOpen);
}

/** What to hand to the editor: checked as its own update would be, never dispatched. */
export function editorHandOff(h: EditorHandOff): string {
  if (h.editorText !== h.openedText) fail('ai.feedback.stale');
  if (h.selection) {
    const read = readAsCard(h.replacement, h.settings);
    if (read.tags.length > 0 || read.text !== h.replacement.trimEnd()) fail('ai.feedback.proseOnly');
    checkUpdate(h, h.selection.resultingText(h.replacement));
    return h.replacement;
  }
  const current: Card = { ...h.card, ...readAsCard(h.editorText, h.settings), id: h.card.id, groupId: h.card.groupId };
  const next = replaceProse(current, h.replacement, h.settings);
  const source = listItemToRaw(serializeCard(next, commentNamespace(h.settings.playMode), '', next.kind === 'group', h.settings.dateTimeFormat));
  checkUpdate(h, source);
  return source;
}
