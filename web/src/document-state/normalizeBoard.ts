// A read board cleaned to the model's invariants: unknown card options dropped, groups and column
// roles made whole, width overrides only for columns that exist. Pure, so the read worker runs it.
import { assignColumnRoles, isTintName, normalizeBoardSettings, normalizeColumnGroups, type Board, type Card } from '../document';

const SYNTAXES = new Set(['markdown', 'fountain', 'raw']);
const BLURS = new Set(['always', 'focus', 'focus_h1', 'leitner']);

function cleanCard(card: Card): Card {
  const next: Card = { ...card, tags: [...card.tags] };
  if (next.syntax !== undefined && !SYNTAXES.has(next.syntax)) delete next.syntax;
  if (next.tint !== undefined && !isTintName(next.tint)) delete next.tint;
  if (next.blur !== undefined && !BLURS.has(next.blur)) delete next.blur;
  return next;
}

export function normalizeBoard(board: Board): Board {
  const settings = normalizeBoardSettings(board.settings);
  const columns = board.columns.map((column) => {
    const items = column.items.map(cleanCard);
    normalizeColumnGroups(items);
    return { ...column, tint: isTintName(column.tint) ? column.tint : null, items };
  });
  const overrides: Record<number, (typeof settings.columnWidth.columns)[number]> = {};
  for (const [key, width] of Object.entries(settings.columnWidth.columns)) {
    if (Number(key) < columns.length) overrides[Number(key)] = width;
  }
  settings.columnWidth = { ...settings.columnWidth, columns: overrides };
  const next: Board = { ...board, settings, columns };
  assignColumnRoles(next);
  return next;
}
