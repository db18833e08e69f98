// One card on the board: draggable, a drop target of its own and, in its middle, a target for
// nesting cards into it. What the card shows and how it is edited is the item card's.
import { useDraggable, useDroppable } from '@dnd-kit/core';
import { memo, useEffect, useRef, type ReactNode, type RefObject } from 'react';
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
  /** False while the card is out of view: it is then no drop target (it can still be dragged). */
  targets?: boolean;
  children: ReactNode;
}

interface CardTargetsProps {
  card: Card;
  frame: RefObject<HTMLDivElement | null>;
  nestZone: RefObject<HTMLDivElement | null>;
}

/** The card's drop targets. The nodes are handed over once mounted: the frame's own element is
 * only attached after its children's layout effects. */
function CardTargets({ card, frame, nestZone }: CardTargetsProps) {
  const drop = useDroppable({ id: card.id, data: { kind: 'item' } });
  const nest = useDroppable({ id: nestTargetId(card.id), disabled: card.groupId !== null, data: { kind: 'nest' } });
  const { setNodeRef: setDrop } = drop;
  const { setNodeRef: setNest } = nest;
  useEffect(() => {
    setDrop(frame.current);
    setNest(nestZone.current);
    return () => {
      setDrop(null);
      setNest(null);
    };
  }, [setDrop, setNest, frame, nestZone]);
  return null;
}

function BoardCardFrame({ card, columnIndex, itemIndex, focused, selected, nestTarget, dragDisabled, targets = true, children }: BoardCardProps) {
  const drag = useDraggable({ id: card.id, disabled: dragDisabled, data: { kind: 'item', columnIndex } });
  const frame = useRef<HTMLDivElement | null>(null);
  const nestZone = useRef<HTMLDivElement | null>(null);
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
        frame.current = node;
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
      <div ref={nestZone} className="board-card-nest-zone" aria-hidden="true" />
      {targets ? <CardTargets card={card} frame={frame} nestZone={nestZone} /> : null}
      {children}
    </div>
  );
}

export const BoardCard = memo(BoardCardFrame);
