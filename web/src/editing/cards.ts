// Card fields as edits may set them: cleaned so the card writes and reads back the same.
import { isTintName, LINK_ID_PATTERN, newRuntimeId, type Card } from '../document';
import type { CardPatch } from './actions';

const BLURS = new Set(['always', 'focus', 'focus_h1', 'leitner']);
const SYNTAXES = new Set(['markdown', 'fountain', 'raw']);

function cleanLineComments(value: unknown): Record<number, string> | undefined {
  if (typeof value !== 'object' || value === null) return undefined;
  const out: Record<number, string> = {};
  for (const [key, text] of Object.entries(value)) {
    if (/^\d+$/.test(key) && typeof text === 'string' && text.trim() !== '') out[Number(key)] = text;
  }
  return Object.keys(out).length > 0 ? out : undefined;
}

/** Drops optional fields that are unset or invalid, and flags that are not true. */
export function cleanCard(card: Card): Card {
  const c: Card = { ...card };
  if (typeof c.text !== 'string') c.text = '';
  c.important = Number.isFinite(c.important) ? Math.max(0, Math.min(3, Math.round(c.important))) : 0;
  if (typeof c.dueDate !== 'string' || c.dueDate.trim() === '') c.dueDate = null;
  c.tags = Array.isArray(c.tags) ? c.tags.filter((t): t is string => typeof t === 'string' && t !== '') : [];
  if (c.kind !== 'group') c.kind = 'card';
  if (c.kind === 'group') c.groupId = null;
  if (c.metadataGap !== true) delete c.metadataGap;
  if (c.collapsed !== true || c.kind !== 'group') delete c.collapsed;
  if (c.contentCollapsed !== true) delete c.contentCollapsed;
  if (!isTintName(c.tint)) delete c.tint;
  if (!BLURS.has(c.blur as string)) delete c.blur;
  if (!SYNTAXES.has(c.syntax as string)) delete c.syntax;
  if (typeof c.linkId !== 'string' || !LINK_ID_PATTERN.test(c.linkId)) delete c.linkId;
  if (typeof c.countView !== 'boolean') delete c.countView;
  if (typeof c.play !== 'boolean') delete c.play;
  if (typeof c.comment !== 'string' || c.comment.trim() === '') delete c.comment;
  const lines = cleanLineComments(c.lineComments);
  if (lines) c.lineComments = lines;
  else delete c.lineComments;
  return c;
}

/** An edit merged into a card: the id stays, and a member stays a card in its group. */
export function mergeCard(card: Card, patch: CardPatch): Card {
  const merged = { ...card, ...patch, id: card.id, groupId: card.groupId } as Card;
  if (card.groupId !== null || patch.kind === undefined) merged.kind = card.kind;
  return cleanCard(merged);
}

export function newCard(fields: CardPatch = {}, id: string = newRuntimeId()): Card {
  return cleanCard({ text: '', important: 0, dueDate: null, tags: [], kind: 'card', groupId: null, ...fields, id } as Card);
}

export const GROUP_TEXT = '# Group';

export function newGroupCard(): Card {
  return newCard({ text: GROUP_TEXT, kind: 'group' });
}
