// One card on the board: draggable, a drop target of its own and, in its middle, a target for
// nesting cards into it. What the card shows and how it is edited is the item card's.
import { useDraggable, useDroppable } from '@dnd-kit/core';
import { memo, type ReactNode } from 'react';
import type { Card } from '../document';
import { nestTargetId } from './model/dropTargets';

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
  const drop = useDroppable({ id: card.id, data: { kind: 'item' } });
  const nest = useDroppable({ id: nestTargetId(card.id), disabled: card.groupId !== null, data: { kind: 'nest' } });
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
        drop.setNodeRef(node);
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
      <div ref={nest.setNodeRef} className="board-card-nest-zone" aria-hidden="true" />
      {children}
    </div>
  );
}

export const BoardCard = memo(BoardCardFrame);
