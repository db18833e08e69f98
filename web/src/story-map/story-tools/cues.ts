// The Cues panel's list: every inline story cue of the document's cards, found once per
// card text, then filtered, sorted and paged.
import type { Board, Card } from '../../document';
import { scanStoryCues, type CueDefinitions } from '../../story-cues';
import { foldForSearch, searchTerms } from './identifiers';

export type CueScope = 'all' | 'visible' | 'active';
export type CueSort = 'name' | 'appearance';

export const CUE_SETTINGS_PREFIX = 'tessmarch.storyMap.cues.';
export const CUES_PER_PAGE = 100;
const UNNAMED_COLOUR = '#737373';

export interface CueEntry {
  id: string;
  cardId: string;
  boardId: string;
  type: string;
  name: string;
  colour: string;
  text: string;
  location: string;
  line: number;
  order: number;
  /** The marker as written, for the search. */
  raw: string;
  /** A cue line, an inline placeholder, or the opening of a story group. */
  kind: CueKind;
  /** How many cues of the same kind, type and text come before it in its card. */
  ordinal: number;
}

export type CueKind = 'line' | 'inline' | 'group';

type CardCues = Omit<CueEntry, 'boardId' | 'location' | 'order'>[];

/** One scan per card while its text and the definitions stay the same objects. */
export class CueCache {
  private readonly byCard = new WeakMap<Card, { definitions: CueDefinitions; cues: CardCues }>();

  cuesOf(card: Card, definitions: CueDefinitions): CardCues {
    const hit = this.byCard.get(card);
    if (hit && hit.definitions === definitions) return hit.cues;
    const scan = scanStoryCues(card.text, definitions, { syntax: card.syntax ?? 'markdown', headings: false });
    const seen = new Map<string, number>();
    const cues = scan.markers
      .filter((marker) => marker.kind !== 'close')
      .map((marker) => {
        const kind: CueKind = marker.kind === 'open' ? 'group' : marker.inline ? 'inline' : 'line';
        const same = `${kind}\u0000${marker.type}\u0000${marker.text}`;
        const ordinal = seen.get(same) ?? 0;
        seen.set(same, ordinal + 1);
        const definition = definitions[marker.type];
        const named = marker.kind === 'cue' && definition !== undefined;
        return {
          id: `${card.id}:${marker.start}`,
          cardId: card.id,
          type: marker.type,
          name: named ? definition!.label ?? marker.type : marker.type,
          colour: named ? definition!.color : UNNAMED_COLOUR,
          text: marker.text,
          line: card.text.slice(0, marker.start).split('\n').length,
          raw: marker.raw,
          kind,
          ordinal,
        };
      });
    this.byCard.set(card, { definitions, cues });
    return cues;
  }
}

function titleOf(card: Card): string {
  return (card.text.split('\n')[0] ?? '').replace(/^#+\s*/, '').trim() || '(untitled)';
}

export interface CueQuery {
  scope: CueScope;
  sort: CueSort;
  search: string;
  activeBoard: number;
  visibleBoardIds?: ReadonlySet<string>;
}

export function listCues(boards: readonly Board[], definitions: CueDefinitions, query: CueQuery, cache = new CueCache()): CueEntry[] {
  const terms = searchTerms(query.search);
  const out: CueEntry[] = [];
  let order = 0;
  boards.forEach((board, boardIndex) => {
    const inScope =
      query.scope === 'all' ||
      (query.scope === 'active' ? boardIndex === query.activeBoard : query.visibleBoardIds?.has(board.id) ?? true);
    for (const column of board.columns) for (const card of column.items) {
      for (const cue of cache.cuesOf(card, definitions)) {
        const entry: CueEntry = { ...cue, boardId: board.id, location: [board.name, column.name, titleOf(card)].join(' / '), order: order++ };
        if (!inScope) continue;
        const haystack = foldForSearch(`${cue.raw} ${cue.type} ${cue.name} ${cue.text}`);
        if (terms.every((term) => haystack.includes(term))) out.push(entry);
      }
    }
  });
  if (query.sort === 'appearance') return out;
  const collator = new Intl.Collator(undefined, { numeric: true, sensitivity: 'base' });
  return out.sort((a, b) => collator.compare(a.name, b.name) || collator.compare(a.text, b.text) || a.order - b.order);
}

export interface CuePage {
  entries: CueEntry[];
  first: number;
  last: number;
  total: number;
  page: number;
  pages: number;
}

export function cuePage(entries: readonly CueEntry[], page: number): CuePage {
  const pages = Math.max(1, Math.ceil(entries.length / CUES_PER_PAGE));
  const current = Math.min(Math.max(0, Math.floor(page)), pages - 1);
  const slice = entries.slice(current * CUES_PER_PAGE, (current + 1) * CUES_PER_PAGE);
  const first = slice.length === 0 ? 0 : current * CUES_PER_PAGE + 1;
  return { entries: slice, first, last: first === 0 ? 0 : first + slice.length - 1, total: entries.length, page: current, pages };
}

export function readCueSettings(storage: Pick<Storage, 'getItem'>): { scope: CueScope; sort: CueSort } {
  const scope = storage.getItem(`${CUE_SETTINGS_PREFIX}scope`);
  const sort = storage.getItem(`${CUE_SETTINGS_PREFIX}sort`);
  return {
    scope: scope === 'visible' || scope === 'active' ? scope : 'all',
    sort: sort === 'appearance' ? 'appearance' : 'name',
  };
}
