// How the board shows one card: the item card by default; a plain face, which shows the text and
// takes focus and selection clicks, serves views that need no editing.
import { createContext, useContext, type KeyboardEvent, type MouseEvent, type ReactNode } from 'react';
import { CardContent } from '../card-content';
import { ItemCard } from '../cards';
import type { Card } from '../document';
import { isPrimaryModifier } from '../shortcuts';
import type { BoardAction } from './boardDispatch';

export interface CardViewProps {
  card: Card;
  boardIndex: number;
  columnIndex: number;
  itemIndex: number;
  focused: boolean;
  selected: boolean;
  dispatch: (action: BoardAction) => void;
  /** Counted from 1 among the cards the column shows. */
  visiblePosition?: number;
  widthPreset?: string;
  collapsed?: boolean;
  filterTags?: readonly string[];
  selectionActive?: boolean;
  touchMode?: boolean;
}

export type CardRenderer = (props: CardViewProps) => ReactNode;

export function PlainCardView({ card, boardIndex, columnIndex, itemIndex, focused, selected, dispatch }: CardViewProps) {
  const onClick = (event: MouseEvent) => {
    const at = { boardIndex, columnIndex, itemId: card.id };
    if (event.shiftKey) dispatch({ type: 'RANGE_SELECT_ITEM', ...at });
    else if (isPrimaryModifier(event)) dispatch({ type: 'TOGGLE_SELECT_ITEM', ...at });
    else dispatch({ type: 'CLEAR_SELECTION' });
    dispatch({ type: 'SET_FOCUS', boardIndex, columnIndex, itemIndex });
    dispatch({ type: 'SET_ACTIVE_PANEL', panel: 'main' });
  };
  const onFocus = () => {
    if (!focused) dispatch({ type: 'SET_FOCUS', boardIndex, columnIndex, itemIndex });
  };
  const onKeyDown = (event: KeyboardEvent) => {
    if (event.key === ' ' && !event.repeat && (event.ctrlKey || event.metaKey)) {
      event.preventDefault();
      dispatch({ type: 'TOGGLE_SELECT_ITEM', boardIndex, columnIndex, itemId: card.id });
    }
  };
  return (
    <div
      className="board-plain-card"
      tabIndex={focused ? 0 : -1}
      role="article"
      aria-selected={selected}
      data-board-card-focus=""
      onClick={onClick}
      onFocus={onFocus}
      onKeyDown={onKeyDown}
    >
      <CardContent text={card.text} options={{ syntax: card.syntax ?? 'markdown', compact: true, cardId: card.id, tags: card.tags }} />
      {card.tags.length > 0 ? (
        <div className="board-plain-card-tags">
          {card.tags.map((tag) => (
            <span key={tag} className="board-plain-card-tag">
              #{tag}
            </span>
          ))}
        </div>
      ) : null}
    </div>
  );
}

/** The item card of the cards feature, with what the column knows about the card's place. */
export function ItemCardView(props: CardViewProps) {
  return (
    <ItemCard
      item={props.card}
      boardIndex={props.boardIndex}
      columnIndex={props.columnIndex}
      itemIndex={props.itemIndex}
      visiblePosition={props.visiblePosition ?? props.itemIndex + 1}
      isSelected={props.selected}
      selectionActive={props.selectionActive}
      touchSelectionMode={props.touchMode}
      widthPreset={props.widthPreset}
      isCollapsed={props.collapsed}
      activeFilterTags={props.filterTags}
    />
  );
}

const CardRendererContext = createContext<CardRenderer>((props) => <ItemCardView {...props} />);

export const CardRendererProvider = CardRendererContext.Provider;

export function useCardRenderer(): CardRenderer {
  return useContext(CardRendererContext);
}
