// One card on the board: draggable, with a zone in its middle for nesting cards into it. Where a
// dragged card lands is found from the pointer over the column (see useBoardDrag), so a card is
// no drop target of its own. What the card shows and how it is edited is the item card's.
import { useDraggable } from '@dnd-kit/core';
import { memo, type ReactNode } from 'react';
import type { Card } from '../document';

export interface BoardCardProps {
  card: Card;
  columnIndex: number;
  itemIndex: number;
  focused: boolean;
  selected: boolean;
  nestTarget: boolean;
  dragDisabled: boolean;
  children: ReactNode;
}

function BoardCardFrame({ card, columnIndex, itemIndex, focused, selected, nestTarget, dragDisabled, children }: BoardCardProps) {
  const drag = useDraggable({ id: card.id, disabled: dragDisabled, data: { kind: 'item', columnIndex } });
  const classes = [
    'board-card',
    card.groupId !== null ? 'board-card-member' : '',
    card.kind === 'group' ? 'board-card-group' : '',
    selected ? 'board-card-selected' : '',
    nestTarget ? 'board-card-nest-target' : '',
    drag.isDragging ? 'board-card-dragging' : '',
  ];
  return (
    <div
      ref={(node) => {
        drag.setNodeRef(node);
        // Keys typed in the card itself never start a keyboard drag: only the frame does.
        drag.setActivatorNodeRef(node);
      }}
      className={classes.filter(Boolean).join(' ')}
      data-card-id={card.id}
      data-item-index={itemIndex}
      data-focused={focused ? 'true' : undefined}
      data-selected={selected ? 'true' : undefined}
      {...drag.listeners}
      {...drag.attributes}
      // The card itself decides its focus order and role; the drag kit only listens.
      tabIndex={undefined}
      role={undefined}
    >
      <div className="board-card-nest-zone" aria-hidden="true" />
      {children}
    </div>
  );
}

export const BoardCard = memo(BoardCardFrame);
