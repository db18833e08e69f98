// How the board shows one card. The item card draws it when the cards feature provides one; until
// then a plain face shows the text and takes focus and selection clicks.
import { createContext, useContext, type KeyboardEvent, type MouseEvent, type ReactNode } from 'react';
import { CardContent } from '../card-content';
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

const CardRendererContext = createContext<CardRenderer>((props) => <PlainCardView {...props} />);

export const CardRendererProvider = CardRendererContext.Provider;

export function useCardRenderer(): CardRenderer {
  return useContext(CardRendererContext);
}
