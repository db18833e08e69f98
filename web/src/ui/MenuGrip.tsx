// The grip of a movable menu: dragged with the primary mouse button, a finger or a pen, or
// moved with the arrow keys while it has focus.
import { useRef, type KeyboardEvent, type PointerEvent } from 'react';

export const GRIP_STEP = 24;

const STEPS: Record<string, [number, number]> = {
  ArrowLeft: [-GRIP_STEP, 0],
  ArrowRight: [GRIP_STEP, 0],
  ArrowUp: [0, -GRIP_STEP],
  ArrowDown: [0, GRIP_STEP],
};

export interface MenuGripProps {
  label: string;
  shift: { x: number; y: number };
  onShift: (shift: { x: number; y: number }) => void;
}

export function MenuGrip({ label, shift, onShift }: MenuGripProps) {
  const drag = useRef<{ x: number; y: number; from: { x: number; y: number } } | null>(null);
  const onPointerDown = (event: PointerEvent<HTMLDivElement>) => {
    if (event.pointerType === 'mouse' && event.button !== 0) return;
    event.preventDefault();
    drag.current = { x: event.clientX, y: event.clientY, from: shift };
    event.currentTarget.setPointerCapture?.(event.pointerId);
  };
  const onPointerMove = (event: PointerEvent<HTMLDivElement>) => {
    const d = drag.current;
    if (!d) return;
    onShift({ x: d.from.x + event.clientX - d.x, y: d.from.y + event.clientY - d.y });
  };
  const end = () => {
    drag.current = null;
  };
  const onKeyDown = (event: KeyboardEvent<HTMLDivElement>) => {
    const step = STEPS[event.key];
    if (!step) return;
    // The menu's own arrow keys move between entries; on the grip they move the menu.
    event.preventDefault();
    event.stopPropagation();
    onShift({ x: shift.x + step[0], y: shift.y + step[1] });
  };
  return (
    <div
      className="tm-menu-grip"
      role="button"
      tabIndex={0}
      aria-label={label}
      title={label}
      data-menu-grip=""
      onPointerDown={onPointerDown}
      onPointerMove={onPointerMove}
      onPointerUp={end}
      onPointerCancel={end}
      onKeyDownCapture={onKeyDown}
    />
  );
}
