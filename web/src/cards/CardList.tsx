// The active board's cards, column by column, in a plain list. It stands in for the board view
// until the columns with their headers, drop targets and add editors are part of the workspace.
import { useTranslation } from 'react-i18next';
import { useApp } from '../document-state';
import { useNativeEditRouting } from '../workspace-commands';
import { ItemCard } from './ItemCard';
import { readSelection } from './selectionState';

export interface CardListProps {
  /** The board to show; the active board when left out. */
  boardIndex?: number;
}

export function CardList(props: CardListProps) {
  const { t } = useTranslation();
  const { state } = useApp();
  useNativeEditRouting();
  const boardIndex = props.boardIndex ?? state.activeBoard;
  const board = state.boards[boardIndex];
  if (!board) return <p className="card-list-empty">{t('itemCard.noBoard')}</p>;
  const selection = readSelection(state.selection);
  return (
    <div className="card-list" aria-label={t('itemCard.listLabel', { board: board.name })} role="region">
      {board.columns.map((column, columnIndex) => {
        let position = 0;
        const collapsedHeads = new Set(column.items.filter((c) => c.kind === 'group' && c.collapsed).map((c) => c.id));
        return (
          <section key={column.id} className="card-list-column" aria-label={column.name} tabIndex={-1} data-column-root="" data-column-id={column.id}>
            <h3 className="card-list-column-name">{column.name}</h3>
            <div className="card-list-cards" data-column-scroll="">
              {column.items.length === 0 ? <p className="card-list-empty">{t('itemCard.listEmpty')}</p> : null}
              {column.items.map((item, itemIndex) => {
                if (item.groupId !== null && collapsedHeads.has(item.groupId)) return null;
                position++;
                const selected = !!selection && selection.boardIndex === boardIndex && selection.columnIndex === columnIndex && selection.itemIds.has(item.id);
                return (
                  <ItemCard
                    key={item.id}
                    item={item}
                    boardIndex={boardIndex}
                    columnIndex={columnIndex}
                    itemIndex={itemIndex}
                    visiblePosition={position}
                    isSelected={selected}
                    selectionActive={!!selection}
                    touchSelectionMode={selection?.touchMode ?? false}
                  />
                );
              })}
            </div>
          </section>
        );
      })}
    </div>
  );
}
