// Which cards the linear view reads, in which order: the document, the selection, a set, or
// the story path.
import type { Board } from '../../document/model';
import { documentWalk } from '../model/walk';

export type ReadingSequence = 'linear' | 'custom' | 'set' | 'path';
export type SequenceScope = { kind: 'all' } | { kind: 'column'; name: string } | { kind: 'selected' };

export interface DefaultInput {
  lastChoice: ReadingSequence | null;
  readingSet: boolean;
  exact: boolean;
  selected: number;
  singleStoryNode: boolean;
}

export function defaultSequence(i: DefaultInput): ReadingSequence {
  if (i.lastChoice && (i.lastChoice !== 'set' || i.readingSet)) return i.lastChoice;
  if (i.readingSet) return 'set';
  if (i.exact || i.selected > 1) return 'custom';
  if (i.selected === 1 && i.singleStoryNode) return 'path';
  return 'linear';
}

export interface SequenceCards {
  cardIds: string[];
  scope: SequenceScope;
}

/** Cards for "linear" and "custom": all, the column of one selected card, or the selected content. */
export function sequenceCards(boards: readonly Board[], selection: readonly string[], exact: boolean, order: 'linear' | 'custom'): SequenceCards {
  const walk = documentWalk(boards);
  const byId = new Map(walk.map((e) => [e.id, e]));
  const cards = walk.filter((e) => e.kind === 'card' || e.kind === 'group');
  const readable = cards.filter((e) => e.kind === 'card' || (e.item?.text.trim() ?? '') !== '');
  const selected = selection.filter((id) => byId.has(id));
  const explicit = new Set(selected);
  const playable = (id: string) => explicit.has(id) || byId.get(id)?.item?.play !== false;
  if (selected.length === 0) return { cardIds: readable.map((e) => e.id).filter(playable), scope: { kind: 'all' } };
  if (selected.length === 1 && !exact && byId.get(selected[0]!)?.kind === 'card') {
    const entry = byId.get(selected[0]!)!;
    const column = columnOf(byId, entry.id);
    const name = boards.flatMap((b) => b.columns).find((c) => c.id === column)?.name ?? '';
    return { cardIds: readable.filter((e) => columnOf(byId, e.id) === column).map((e) => e.id).filter(playable), scope: { kind: 'column', name } };
  }
  const rank = new Map(selected.map((id, i) => [id, i]));
  const earliest = (id: string): number | undefined => {
    let best: number | undefined;
    for (let at: string | null = id; at !== null; at = byId.get(at)?.parentId ?? null) {
      const r = rank.get(at);
      if (r !== undefined && (best === undefined || r < best)) best = r;
    }
    return best;
  };
  const chosen = readable.filter((e) => earliest(e.id) !== undefined && playable(e.id));
  const docIndex = new Map(readable.map((e, i) => [e.id, i]));
  if (order === 'custom') chosen.sort((a, b) => earliest(a.id)! - earliest(b.id)! || docIndex.get(a.id)! - docIndex.get(b.id)!);
  return { cardIds: chosen.map((e) => e.id), scope: { kind: 'selected' } };
}

function columnOf(byId: Map<string, { kind: string; parentId: string | null }>, id: string): string | null {
  for (let at: string | null = id; at !== null; at = byId.get(at)?.parentId ?? null) if (byId.get(at)?.kind === 'column') return at;
  return null;
}
