// The count line of one card, as its column's and its own count settings say. It reads only
// values that stay the same while other cards change, so typing elsewhere does not redraw it.
import { useTranslation } from 'react-i18next';
import { useStore } from 'zustand';
import { useShallow } from 'zustand/react/shallow';
import { resolveCardSyntax, type Board, type Card, type Column, type CountMode, type CountStats } from '../document';
import { handlePath } from '../document-handle';
import { useDocumentSession, type DocumentWindowState } from '../document-state';
import { countableText, documentCardSyntax, holdsInstanceReference } from './countCard';
import { countText } from './countText';
import './counts.css';
import { useColumnDisplay, type ColumnDisplay } from '../view-options/columnDisplay';
import { displayedColumnCounts, formatCounts, resolveCardCountMode } from './modes';

const cardCountView = (card: Card, boardIndex: number, columnIndex: number, display: ColumnDisplay | null) => (s: DocumentWindowState) => {
  const board = s.boards[boardIndex];
  const column = board?.columns[columnIndex];
  if (!board || !column) return { mode: 'off' as CountMode, syntax: undefined };
  const stats = s.settings.countStats;
  const instances = stats.includeInstances && holdsInstanceReference(card.text);
  return {
    mode: cardMode(stats, board, column, card, display?.columnId === column.id ? display : null),
    syntax: card.syntax === undefined && display?.columnId === column.id && display.syntax ? display.syntax : resolveCardSyntax(card, column, board, { cardSyntax: documentCardSyntax(s.settings.cardSyntax) }),
    storyCues: s.settings.storyCues,
    boards: instances ? s.boards : undefined,
    documentHandle: s.documentHandle,
  };
};

function cardMode(stats: CountStats, board: Board, column: Column, card: Card, display: ColumnDisplay | null): CountMode {
  const { mode, scope } = displayedColumnCounts(stats, board, column, display);
  return resolveCardCountMode(mode, card, scope);
}

export function CardCount({ card, boardIndex, columnIndex }: { card: Card; boardIndex: number; columnIndex: number }) {
  const { t } = useTranslation();
  const session = useDocumentSession();
  const columnId = useStore(session.store, (s) => s.boards[boardIndex]?.columns[columnIndex]?.id);
  const display = useColumnDisplay(columnId);
  const view = useStore(session.store, useShallow(cardCountView(card, boardIndex, columnIndex, display)));
  if (view.mode === 'off' || view.syntax === undefined) return null;
  const text = countableText(card.text, view.syntax, {
    includeInstances: view.boards !== undefined,
    boards: view.boards ?? [],
    documentPath: handlePath(view.documentHandle),
    storyCues: view.storyCues,
  });
  return (
    <span className="item-card-count" data-card-count="">
      {formatCounts(countText(text, view.syntax), view.mode, { words: t('countStats.wordsAbbrev'), chars: t('countStats.charsAbbrev') })}
    </span>
  );
}
