// What a batch job remembers of the cards it sent, and how they are found again at review time.
import { serializeCard, type Board, type Card, type DocumentSettings } from '../../document';
import { commentNamespace } from '../../document/playModeSettings';
import { cardTitleOf, fingerprint, type SentCardRecord } from './jobs';

interface Located {
  card: Card;
  board: Board;
  boardIndex: number;
  columnIndex: number;
  index: number;
  hash: string;
  source: string;
}

/** Every card of every board with its fingerprints. */
export function locateCards(boards: readonly Board[], settings: Pick<DocumentSettings, 'playMode'>): Located[] {
  const namespace = commentNamespace(settings.playMode);
  const out: Located[] = [];
  boards.forEach((board, boardIndex) =>
    board.columns.forEach((column, columnIndex) =>
      column.items.forEach((card, index) => {
        const { collapsed: _c, contentCollapsed: _cc, ...plain } = card;
        out.push({ card, board, boardIndex, columnIndex, index, hash: fingerprint(card.text), source: fingerprint(serializeCard(plain as Card, namespace)) });
      }),
    ),
  );
  return out;
}

const CITED = /\[(?:card|group):([^\]\s]+)\]/g;
const FULL = /^\[card:([^\]\s]+)\] /gm;

/** The ids the messages cite, each with whether its whole record was sent. */
export function citedIds(contents: readonly string[]): Map<string, boolean> {
  const ids = new Map<string, boolean>();
  for (const text of contents) {
    for (const m of text.matchAll(CITED)) if (!ids.has(m[1]!)) ids.set(m[1]!, false);
    for (const m of text.matchAll(FULL)) ids.set(m[1]!, true);
  }
  return ids;
}

/** `targets`: the request's own cards, whose text was sent even when no message cites them. */
export function buildSentCards(contents: readonly string[], boards: readonly Board[], settings: Pick<DocumentSettings, 'playMode'>, targets: readonly string[] = []): Record<string, SentCardRecord> {
  const cards = locateCards(boards, settings);
  const byId = new Map(cards.map((c) => [c.card.id, c]));
  const count = (key: 'hash' | 'source', value: string) => cards.filter((c) => c[key] === value).length;
  const out: Record<string, SentCardRecord> = {};
  const ids = citedIds(contents);
  for (const id of targets) ids.set(id, true);
  for (const [id, full] of ids) {
    const at = byId.get(id);
    if (!at) continue;
    const column = at.board.columns[at.columnIndex]!;
    out[id] = {
      hash: at.hash,
      source: at.source,
      twins: Math.max(1, count('source', at.source)),
      textTwins: Math.max(1, count('hash', at.hash)),
      ...(at.card.linkId ? { linkId: at.card.linkId } : {}),
      full,
      title: cardTitleOf(at.card.text),
      board: at.board.name,
      column: column.name,
      index: at.index,
    };
  }
  return out;
}

export type Resolution = { status: 'matched' | 'changed'; id: string } | { status: 'ambiguous' | 'missing'; id: null };

/** Each sent id as the card it now is: matched, changed, ambiguous or missing. */
export function resolveSentCards(sent: Record<string, SentCardRecord>, boards: readonly Board[], settings: Pick<DocumentSettings, 'playMode'>): Map<string, Resolution> {
  const cards = locateCards(boards, settings);
  const byId = new Map(cards.map((c) => [c.card.id, c]));
  const result = new Map<string, Resolution>();
  const claims = new Map<string, string[]>();
  const open: string[] = [];
  const judge = (record: SentCardRecord, at: Located): Resolution => {
    const same = record.source !== undefined ? at.source === record.source : at.hash === record.hash;
    return { status: same ? 'matched' : 'changed', id: at.card.id };
  };
  const claim = (sentId: string, resolution: Resolution) => {
    result.set(sentId, resolution);
    if (resolution.id !== null) claims.set(resolution.id, [...(claims.get(resolution.id) ?? []), sentId]);
  };

  for (const [sentId, record] of Object.entries(sent)) {
    const same = byId.get(sentId);
    if (same) claim(sentId, judge(record, same));
    else if (record.source === undefined) result.set(sentId, { status: cards.some((c) => c.hash === record.hash) ? 'ambiguous' : 'missing', id: null });
    else if (record.linkId !== undefined) {
      const linked = cards.filter((c) => c.card.linkId === record.linkId);
      if (linked.length === 1) claim(sentId, judge(record, linked[0]!));
      else result.set(sentId, { status: linked.length > 1 ? 'ambiguous' : 'missing', id: null });
    } else open.push(sentId);
  }
  // A card claimed by two sent ids is neither of them for sure.
  for (const sentIds of claims.values()) if (sentIds.length > 1) for (const s of sentIds) result.set(s, { status: 'ambiguous', id: null });

  const claimed = new Set(claims.keys());
  for (const sentId of open) {
    const record = sent[sentId]!;
    const free = cards.filter((c) => !claimed.has(c.card.id));
    const bySource = free.filter((c) => c.source === record.source);
    if (bySource.length > 0) {
      result.set(sentId, record.twins === 1 && bySource.length === 1 ? { status: 'matched', id: bySource[0]!.card.id } : { status: 'ambiguous', id: null });
      continue;
    }
    const byText = free.filter((c) => c.hash === record.hash);
    if (byText.length === 0) result.set(sentId, { status: 'missing', id: null });
    else result.set(sentId, record.textTwins === 1 && byText.length === 1 ? { status: 'changed', id: byText[0]!.card.id } : { status: 'ambiguous', id: null });
  }
  return result;
}
