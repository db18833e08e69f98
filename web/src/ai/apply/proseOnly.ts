// Text a model writes into an existing card: prose only, with author comments kept on their lines.
import { parseCardText, type Card, type CardFields, type DocumentSettings, type LineComments } from '../../document';
import { commentNamespace } from '../../document/playModeSettings';
import { fail } from './failure';
import { lineDiff } from './lineDiff';

export type ReadSettings = Pick<DocumentSettings, 'dateTimeFormat' | 'playMode'>;

/** A text read with the card reader under the document's date format and play namespace. */
export function readAsCard(text: string, settings: ReadSettings): CardFields {
  return parseCardText(text, settings.dateTimeFormat, commentNamespace(settings.playMode));
}

/** Whether a text reads as a plain card whose text is the text itself. */
export function isPlainText(text: string, settings: ReadSettings): boolean {
  const read = readAsCard(text, settings);
  return read.kind === 'card' && read.tags.length === 0 && read.important === 0 && read.dueDate === null && read.text === text.trimEnd();
}

/** The line comments moved along an edit; fails when a commented line is changed or removed. */
export function carryLineComments(oldText: string, newText: string, comments: LineComments): LineComments {
  const next: LineComments = {};
  let oldLine = 0;
  let newLine = 0;
  for (const entry of lineDiff(oldText, newText)) {
    if (entry.op === 'same') {
      const comment = comments[oldLine];
      if (comment !== undefined) next[newLine] = comment;
      oldLine++;
      newLine++;
    } else if (entry.op === 'removed') {
      if (comments[oldLine] !== undefined) fail('ai.feedback.commentedLine');
      oldLine++;
    } else {
      newLine++;
    }
  }
  return next;
}

export function replaceProse(card: Card, replacement: string, settings: ReadSettings): Card {
  const read = readAsCard(replacement, settings);
  if (read.tags.length > 0 || read.kind !== 'card' || read.important > 0 || read.dueDate !== null || read.text !== replacement.trimEnd()) {
    fail('ai.feedback.proseOnly');
  }
  if (read.text.trim() === '') fail('ai.feedback.cardRequired');
  const next: Card = { ...card, text: read.text };
  if (card.lineComments !== undefined) next.lineComments = carryLineComments(card.text, read.text, card.lineComments);
  return next;
}
