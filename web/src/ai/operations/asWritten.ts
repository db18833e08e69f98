// Whether generated card source would be stored as written: nothing of its metadata may turn
// into text or vanish on the way through the card reader and writer.
import { serializeCard, type Card, type CardFields } from '../../document';
import { commentNamespace } from '../../document/playModeSettings';
import { fail } from '../apply/failure';
import { readAsCard, type ReadSettings } from '../apply/proseOnly';
import { listItemToRaw } from './cardsAnswer';

const tokensOf = (line: string) => line.split(/\s+/).filter((t) => t !== '');

/** The tokens of `line` not used to spell out `wanted` in order, or null when it cannot. */
function extraTokens(line: readonly string[], wanted: readonly string[]): string[] | null {
  const extra: string[] = [];
  let w = 0;
  for (const token of line) {
    if (w < wanted.length && token === wanted[w]) w++;
    else extra.push(token);
  }
  return w === wanted.length ? extra : null;
}

function writesBack(token: string, read: CardFields, settings: ReadSettings): boolean {
  const card: Card = { ...read, id: 'as-written' };
  const written = serializeCard(card, commentNamespace(settings.playMode), '', false, settings.dateTimeFormat);
  return tokensOf(written).includes(token);
}

function isPureMetadata(group: readonly string[], settings: ReadSettings): boolean {
  if (readAsCard(group.join(' '), settings).text.trim() !== '') return false;
  return group.every((token) => {
    const read = readAsCard(token, settings);
    if (read.text === token) return true;
    return read.text.trim() === '' && writesBack(token, read, settings);
  });
}

export function checkAsWritten(source: string, parsed: CardFields, settings: ReadSettings): void {
  if (parsed.linkId) fail('ai.feedback.linkIdClaimed');
  const textLines = parsed.text.split('\n');
  let next = 0;
  const extras: string[][] = [];
  for (const line of listItemToRaw(source).split('\n')) {
    const current = textLines[next];
    if (current !== undefined && line.trimEnd() === current.trimEnd()) {
      next++;
      continue;
    }
    let ahead = next;
    while (ahead < textLines.length && textLines[ahead]!.trim() === '') ahead++;
    const tokens = tokensOf(line);
    const wanted = ahead < textLines.length ? tokensOf(textLines[ahead]!) : null;
    const extra = wanted ? extraTokens(tokens, wanted) : null;
    if (extra !== null) {
      next = ahead + 1;
      if (extra.length > 0) extras.push(extra);
    } else if (tokens.length > 0) {
      extras.push(tokens);
    }
  }
  const unconsumed = textLines.slice(next).some((l) => l.trim() !== '');
  if (unconsumed || extras.some((group) => !isPureMetadata(group, settings))) fail('ai.feedback.notAsWritten');
}
