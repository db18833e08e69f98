// The play-mode tags that editing must keep consistent: scene ids (`id/…`) and the references
// to them, which copies renew, and choice captions that show their target card's title.
import { newRuntimeId, splitTagLevels, type Board, type Card } from '../document';

const OPEN = new Set(['"', '“', '„', '«']);
const CLOSE = new Set(['"', '”', '“', '»']);

function unquote(level: string): { value: string; quoted: boolean } {
  const text = level.trim();
  if (text.length >= 2 && OPEN.has(text[0]!) && CLOSE.has(text[text.length - 1]!)) {
    return { value: text.slice(1, -1).replace(/\\(.)/g, '$1'), quoted: true };
  }
  return { value: text, quoted: false };
}

function quote(value: string): string {
  return `"${value.replace(/[\\"“”„«»]/g, '\\$&')}"`;
}

/** `<kind>/<value>` with the kind compared ignoring case; the value is the rest, unquoted. */
function structural(tag: string): { kind: string; value: string; quoted: boolean } | null {
  const slash = tag.indexOf('/');
  if (slash <= 0) return null;
  const { value, quoted } = unquote(tag.slice(slash + 1));
  return value === '' ? null : { kind: tag.slice(0, slash).trim().toLowerCase(), value, quoted };
}

interface ChoiceTag {
  key: string;
  target: string;
  text: string;
  source: 'title' | 'custom' | null;
}

function readChoice(tag: string): ChoiceTag | null {
  const levels = splitTagLevels(tag);
  if (levels.length !== 4 && levels.length !== 5) return null;
  if (levels[0]!.trim().toLowerCase() !== 'choice') return null;
  const [key, target, text] = levels.slice(1, 4).map((level) => unquote(level).value.trim());
  if (!key || !target || !text) return null;
  const source = levels[4]?.trim();
  if (source !== undefined && source !== 'title' && source !== 'custom') return null;
  return { key, target, text, source: source ?? null };
}

function writeChoice(choice: ChoiceTag): string {
  const base = `choice/${quote(choice.key)}/${quote(choice.target)}/${quote(choice.text)}`;
  return choice.source ? `${base}/${choice.source}` : base;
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
  const levels = splitTagLevels(tag);
  if (levels.length >= 3 && levels[0]!.trim().toLowerCase() === namespace.toLowerCase() && levels[1]!.trim().toLowerCase() === 'while') {
    const target = unquote(levels[2]!);
    const next = map.get(target.value);
    if (!next) return tag;
    return [levels[0], levels[1], target.quoted ? quote(next) : next, ...levels.slice(3)].join('/');
  }
  const s = structural(tag);
  if (!s) return tag;
  if (s.kind === 'type' && s.value.toLowerCase() === 'start') return `${tag.slice(0, tag.indexOf('/'))}/scene`;
  if (s.kind !== 'id' && !REFERENCE_KINDS.has(s.kind)) return tag;
  const next = map.get(s.value);
  if (!next) return tag;
  return `${tag.slice(0, tag.indexOf('/'))}/${s.quoted ? quote(next) : next}`;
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
  const titles = new Map<string, string>();
  for (const board of boards) for (const column of board.columns) for (const card of column.items) {
    for (const id of sceneIdsOf(card)) if (!titles.has(id)) titles.set(id, cardTitle(card));
  }
  let boardsChanged = false;
  const next = boards.map((board) => {
    let boardChanged = false;
    const columns = board.columns.map((column) => {
      let columnChanged = false;
      const items = column.items.map((card) => {
        let cardChanged = false;
        const tags = card.tags.map((tag) => {
          const choice = tag.trim().toLowerCase().startsWith('choice/') ? readChoice(tag) : null;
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
