// Turning matches into one set of card edits: per card, applied from the last match to the first,
// each replacing its range with the replacement taken literally. A match that no longer fits its
// card cancels that card's edit; tags left empty are removed; unchanged cards are left out.
import type { Board, Card } from '../document';
import type { CardContentEdit } from '../editing';
import { compareMatchPlace, type FindMatch } from './matches';

function cardsById(boards: readonly Board[]): Map<string, Card> {
  const out = new Map<string, Card>();
  for (const board of boards) for (const column of board.columns) for (const card of column.items) out.set(card.id, card);
  return out;
}

function splice(text: string, start: number, end: number, replacement: string): string {
  return text.slice(0, start) + replacement + text.slice(end);
}

export function planReplacement(boards: readonly Board[], matches: readonly FindMatch[], replacement: string): CardContentEdit[] {
  const byCard = new Map<string, FindMatch[]>();
  for (const m of matches) {
    const list = byCard.get(m.itemId);
    if (list) list.push(m);
    else byCard.set(m.itemId, [m]);
  }
  const edits: CardContentEdit[] = [];
  const cards = cardsById(boards);
  for (const [itemId, list] of byCard) {
    const card = cards.get(itemId);
    if (!card) continue;
    let text = card.text;
    const tags: Array<string> = [...card.tags];
    let stale = false;
    for (const m of [...list].sort((a, b) => compareMatchPlace(b, a))) {
      const current = m.kind === 'text' ? card.text : card.tags[m.tagIndex ?? -1];
      if (current !== m.text || m.end <= m.start || m.end > m.text.length) {
        stale = true;
        break;
      }
      if (m.kind === 'text') text = splice(text, m.start, m.end, replacement);
      else tags[m.tagIndex!] = splice(tags[m.tagIndex!]!, m.start, m.end, replacement);
    }
    if (stale) continue;
    const keptTags = tags.filter((tag) => tag !== '');
    const tagsChanged = keptTags.length !== card.tags.length || keptTags.some((tag, i) => tag !== card.tags[i]);
    if (text === card.text && !tagsChanged) continue;
    edits.push(tagsChanged ? { itemId, text, tags: keptTags } : { itemId, text });
  }
  return edits;
}

/** After Replace one: the first match at or after the end of the replacement, wrapping to the first. */
export function positionAfterReplace(next: readonly FindMatch[], replaced: FindMatch, replacement: string): number {
  const after = { ...replaced, start: replaced.start + replacement.length };
  const index = next.findIndex((m) => compareMatchPlace(m, after) >= 0);
  return index < 0 ? 0 : index;
}
