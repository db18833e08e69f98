// A slot between cards that a dragged card can land in, drawn as a line while it is the target.
import { useDroppable } from '@dnd-kit/core';
import { laneSlotId } from './model/dropTargets';

export interface DropSlotProps {
  columnId: string;
  index: number;
  groupId: string | null;
  active: boolean;
  /** Slots for appending to a group are indented. */
  indented?: boolean;
}

export function DropSlot({ columnId, index, groupId, active, indented }: DropSlotProps) {
  const { setNodeRef } = useDroppable({ id: laneSlotId(columnId, index, groupId) });
  return (
    <div
      ref={setNodeRef}
      className={['board-drop-slot', indented ? 'board-drop-slot-indented' : '', active ? 'board-drop-slot-active' : ''].filter(Boolean).join(' ')}
      data-drop-slot={index}
      aria-hidden="true"
    />
  );
}
