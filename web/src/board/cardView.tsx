// How the board shows one card: the item card, unless a view provides its own renderer.
import { createContext, useContext, type ReactNode } from 'react';
import { ItemCard } from '../cards';
import type { Card } from '../document';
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
