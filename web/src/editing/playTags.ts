// The play-mode tags that editing must keep consistent: scene ids (`id/…`) and the references
// to them, which copies renew, and choice captions that show their target card's title.
import { newRuntimeId, type Board, type Card } from '../document';
import {
  isQuotedPiece,
  parseStructuralTag,
  quoteStoryValue,
  splitTag,
  tagText,
  unquotePiece,
  writeChoiceTag,
  type CaptionSource,
} from '../story';

/** `<kind>/<value>` with the kind compared ignoring case; the value is the rest, unquoted. */
function structural(tag: string): { kind: string; value: string; quoted: boolean } | null {
  const parsed = parseStructuralTag(tag);
  if (!parsed || !('value' in parsed) || parsed.kind === 'choice') return null;
  const text = tagText(tag);
  return { kind: parsed.kind, value: parsed.value, quoted: isQuotedPiece(text.slice(text.indexOf('/') + 1).trim()) };
}

interface ChoiceTag {
  key: string;
  target: string;
  text: string;
  source: CaptionSource | null;
}

function readChoice(tag: string): ChoiceTag | null {
  const parsed = parseStructuralTag(tag);
  if (parsed?.kind !== 'choice') return null;
  return { key: parsed.key, target: parsed.target, text: parsed.text, source: parsed.captionSource ?? null };
}

function writeChoice(choice: ChoiceTag): string {
  return writeChoiceTag(choice.key, choice.target, choice.text, choice.source ?? undefined);
}

/** The scene ids a card declares, in tag order. */
export function sceneIdsOf(card: Card): string[] {
  return card.tags.flatMap((tag) => {
    const s = structural(tag);
    return s && s.kind === 'id' ? [s.value] : [];
  });
}

export function documentSceneIds(boards: readonly Board[]): Set<string> {
  const ids = new Set<string>();
  for (const board of boards) for (const column of board.columns) for (const card of column.items) {
    for (const id of sceneIdsOf(card)) ids.add(id);
  }
  return ids;
}

export function newSceneId(taken: Set<string>): string {
  for (;;) {
    const id = `scene_${newRuntimeId().replace(/-/g, '').slice(0, 8)}`;
    if (!taken.has(id)) {
      taken.add(id);
      return id;
    }
  }
}

const REFERENCE_KINDS = new Set(['from', 'merge', 'cherry-pick']);

function retag(tag: string, map: ReadonlyMap<string, string>, namespace: string): string | null {
  const lower = tag.trim().toLowerCase();
  if (lower === 'story/start') return null;
  const choice = lower.startsWith('choice/') ? readChoice(tag) : null;
  if (choice) {
    const target = map.get(choice.target);
    return target ? writeChoice({ ...choice, target }) : tag;
  }
  const levels = splitTag(tag).pieces;
  if (levels.length >= 3 && levels[0]!.toLowerCase() === namespace.toLowerCase() && levels[1]!.toLowerCase() === 'while') {
    const next = map.get(unquotePiece(levels[2]!));
    if (!next) return tag;
    return [levels[0], levels[1], isQuotedPiece(levels[2]!) ? quoteStoryValue(next) : next, ...levels.slice(3)].join('/');
  }
  const s = structural(tag);
  if (!s) return tag;
  if (s.kind === 'type' && s.value.toLowerCase() === 'start') return `${tag.slice(0, tag.indexOf('/'))}/scene`;
  if (s.kind !== 'id' && !REFERENCE_KINDS.has(s.kind)) return tag;
  const next = map.get(s.value);
  if (!next) return tag;
  return `${tag.slice(0, tag.indexOf('/'))}/${s.quoted ? quoteStoryValue(next) : next}`;
}

/**
 * Copies of cards get fresh scene ids; references among the copies follow them, the start mark
 * is dropped and a start scene becomes a plain scene. `taken` holds every id already in use and
 * receives the new ones.
 */
export function renewSceneIds(cards: Card[], taken: Set<string> = new Set(), namespace = 'vn'): Card[] {
  const map = new Map<string, string>();
  for (const card of cards) for (const id of sceneIdsOf(card)) if (!map.has(id)) map.set(id, newSceneId(taken));
  return cards.map((card) => {
    const tags = card.tags.flatMap((tag) => {
      const next = retag(tag, map, namespace);
      return next === null ? [] : [next];
    });
    return tags.length === card.tags.length && tags.every((t, i) => t === card.tags[i]) ? card : { ...card, tags };
  });
}

/** A card's title as a choice caption shows it: its first line without heading marks. */
export function cardTitle(card: Card): string {
  const first = card.text.split('\n').find((line) => line.trim() !== '') ?? '';
  return first.replace(/^\s*#{1,6}\s+/, '').replace(/\s+#+\s*$/, '').trim();
}

const CHOICE_START = /^\s*choice\//i;

export interface ChangedCard {
  previous: Card | null;
  next: Card;
}

/**
 * Choice tags whose caption follows the target's title are brought up to date. Without `full`,
 * only choices that target the changed cards are looked at. Unchanged boards are answered as
 * they were.
 */
export function refreshChoiceCaptions(
  boards: Board[],
  changed: readonly ChangedCard[],
  _documentPath = '',
  full = false,
): Board[] {
  const targets = new Set<string>();
  for (const { previous, next } of changed) {
    for (const id of sceneIdsOf(next)) targets.add(id);
    if (previous) for (const id of sceneIdsOf(previous)) targets.add(id);
  }
  if (!full && targets.size === 0) return boards;
  // Titles are read only for the scenes some title-following caption points at: most edits
  // touch no such caption, and reading every card's title is what costs on large documents.
  const wanted = new Set<string>();
  for (const board of boards) for (const column of board.columns) for (const card of column.items) {
    for (const tag of card.tags) {
      const choice = CHOICE_START.test(tag) ? readChoice(tag) : null;
      if (choice && choice.source === 'title' && (full || targets.has(choice.target))) wanted.add(choice.target);
    }
  }
  if (wanted.size === 0) return boards;
  const titles = new Map<string, string>();
  for (const board of boards) for (const column of board.columns) for (const card of column.items) {
    for (const id of sceneIdsOf(card)) if (wanted.has(id) && !titles.has(id)) titles.set(id, cardTitle(card));
  }
  let boardsChanged = false;
  const next = boards.map((board) => {
    let boardChanged = false;
    const columns = board.columns.map((column) => {
      let columnChanged = false;
      const items = column.items.map((card) => {
        let cardChanged = false;
        const tags = card.tags.map((tag) => {
          const choice = CHOICE_START.test(tag) ? readChoice(tag) : null;
          if (!choice || choice.source !== 'title' || (!full && !targets.has(choice.target))) return tag;
          const title = titles.get(choice.target);
          if (!title || title === choice.text) return tag;
          cardChanged = true;
          return writeChoice({ ...choice, text: title });
        });
        if (!cardChanged) return card;
        columnChanged = true;
        return { ...card, tags };
      });
      if (!columnChanged) return column;
      boardChanged = true;
      return { ...column, items };
    });
    if (!boardChanged) return board;
    boardsChanged = true;
    return { ...board, columns };
  });
  return boardsChanged ? next : boards;
}
