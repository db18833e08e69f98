// A slot between cards that a dragged card can land in, drawn as a line while it is the target.
import { useDroppable } from '@dnd-kit/core';
import { useEffect, useRef } from 'react';
import { laneSlotId } from './model/dropTargets';

export interface DropSlotProps {
  columnId: string;
  index: number;
  groupId: string | null;
  active: boolean;
  /** Slots for appending to a group are indented. */
  indented?: boolean;
  /** False while the slot is out of view: it is then no drop target. */
  target?: boolean;
}

function SlotTarget({ id, node }: { id: string; node: React.RefObject<HTMLDivElement | null> }) {
  const { setNodeRef } = useDroppable({ id });
  useEffect(() => {
    setNodeRef(node.current);
    return () => setNodeRef(null);
  }, [setNodeRef, node]);
  return null;
}

export function DropSlot({ columnId, index, groupId, active, indented, target = true }: DropSlotProps) {
  const node = useRef<HTMLDivElement>(null);
  return (
    <div
      ref={node}
      className={['board-drop-slot', indented ? 'board-drop-slot-indented' : '', active ? 'board-drop-slot-active' : ''].filter(Boolean).join(' ')}
      data-drop-slot={index}
      aria-hidden="true"
    >
      {target ? <SlotTarget id={laneSlotId(columnId, index, groupId)} node={node} /> : null}
    </div>
  );
}
