// A slot between cards that a dragged card can land in, drawn as a line while it is the target.
// It carries its target id; the drag finds the slot under the pointer by its box.
import { memo } from 'react';
import { laneSlotId } from './model/dropTargets';

export interface DropSlotProps {
  columnId: string;
  index: number;
  groupId: string | null;
  active: boolean;
  /** Slots for appending to a group are indented. */
  indented?: boolean;
}

export const DROP_SLOT_ATTRIBUTE = 'data-drop-target';

export const DropSlot = memo(function DropSlot({ columnId, index, groupId, active, indented }: DropSlotProps) {
  return (
    <div
      className={['board-drop-slot', indented ? 'board-drop-slot-indented' : '', active ? 'board-drop-slot-active' : ''].filter(Boolean).join(' ')}
      data-drop-slot={index}
      {...{ [DROP_SLOT_ATTRIBUTE]: laneSlotId(columnId, index, groupId) }}
      aria-hidden="true"
    />
  );
});
