// The board's drag sensors: the left mouse button (not with Ctrl, which opens menus on Apple
// systems) after 5 px, other pointers after 8 px, and the keyboard on a drag handle.
import { KeyboardSensor, MouseSensor, PointerSensor, useSensor, useSensors, type SensorDescriptor, type SensorOptions } from '@dnd-kit/core';
import { sortableKeyboardCoordinates } from '@dnd-kit/sortable';
import type { MouseEvent as ReactMouseEvent, PointerEvent as ReactPointerEvent } from 'react';

export const MOUSE_DRAG_DISTANCE = 5;
export const POINTER_DRAG_DISTANCE = 8;

/** Presses inside fields, buttons and editors never start a drag. */
export function startsDrag(target: EventTarget | null): boolean {
  if (!(target instanceof Element)) return true;
  return !target.closest('input, textarea, select, button, a[href], [contenteditable="true"], [data-file-draft-editor], [data-no-drag]');
}

export class BoardMouseSensor extends MouseSensor {
  static override activators = [
    {
      eventName: 'onMouseDown' as const,
      handler: ({ nativeEvent }: ReactMouseEvent) => nativeEvent.button === 0 && !nativeEvent.ctrlKey && startsDrag(nativeEvent.target),
    },
  ];
}

export class BoardPointerSensor extends PointerSensor {
  static override activators = [
    {
      eventName: 'onPointerDown' as const,
      handler: ({ nativeEvent }: ReactPointerEvent) =>
        nativeEvent.pointerType !== 'mouse' && nativeEvent.isPrimary && nativeEvent.button <= 0 && startsDrag(nativeEvent.target),
    },
  ];
}

export function useBoardSensors(): SensorDescriptor<SensorOptions>[] {
  return useSensors(
    useSensor(BoardMouseSensor, { activationConstraint: { distance: MOUSE_DRAG_DISTANCE } }),
    useSensor(BoardPointerSensor, { activationConstraint: { distance: POINTER_DRAG_DISTANCE } }),
    useSensor(KeyboardSensor, { coordinateGetter: sortableKeyboardCoordinates }),
  );
}
