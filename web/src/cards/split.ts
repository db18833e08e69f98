// Splitting a card at the caret, or taking the selected text out into a card of its own. The
// card's metadata stays with the card; the new card gets the text and the card's format.
import { parseCardText, readCardMetadata } from '../document';
import type { CardPatch } from '../editing';
import { patchFromFields, type EditTextOptions } from './editText';

export interface SplitResult {
  current: CardPatch;
  inserted: CardPatch;
}

/** How many characters of the card text come before an offset of the edit text. */
function textIndex(offsets: readonly number[], editOffset: number): number {
  let k = 0;
  while (k < offsets.length && offsets[k]! < editOffset) k++;
  return k;
}

function join(before: string, after: string): string {
  const left = before.trimEnd();
  const right = after.trimStart();
  if (left === '' || right === '') return left + right;
  const gap = before.slice(left.length) + after.slice(0, after.length - right.length);
  const breaks = (gap.match(/\n/g) ?? []).length;
  return left + (breaks >= 2 ? '\n\n' : breaks === 1 ? '\n' : ' ') + right;
}

/** Null when one side would be empty: there is nothing to split off. */
export function splitEditText(text: string, selectionStart: number, selectionEnd: number, options: EditTextOptions): SplitResult | null {
  const fields = parseCardText(text, options.dateFormat, options.namespace);
  const meta = readCardMetadata(text, { dateFormat: options.dateFormat, namespace: options.namespace, withOffsets: true });
  if (meta.offsets.length !== meta.text.length) return null;
  const from = textIndex(meta.offsets, Math.min(selectionStart, selectionEnd));
  const to = textIndex(meta.offsets, Math.max(selectionStart, selectionEnd));
  const body = meta.text;
  let kept: string;
  let moved: string;
  if (to > from) {
    moved = body.slice(from, to).trim();
    kept = join(body.slice(0, from), body.slice(to));
  } else {
    kept = body.slice(0, from).trimEnd();
    moved = body.slice(from).trim();
  }
  if (moved === '') return null;
  const inserted: CardPatch = { text: moved };
  if (fields.syntax) inserted.syntax = fields.syntax;
  return { current: patchFromFields({ ...fields, text: kept }), inserted };
}
