// The left and right edges of a column, dragged to give it a custom width.
import { useRef, type PointerEvent } from 'react';
import { useTranslation } from 'react-i18next';
import { clampCustomWidth } from './model/columnFacts';

export interface ResizeHandlesProps {
  width: number;
  onDrag: (width: number) => void;
  onEnd: (width: number) => void;
  /** Keeps the column under the pointer while its left edge moves. */
  scrollColumnsBy?: (dx: number) => void;
}

export function ResizeHandles({ width, onDrag, onEnd, scrollColumnsBy }: ResizeHandlesProps) {
  const { t } = useTranslation();
  const drag = useRef<{ edge: 'left' | 'right'; startX: number; startWidth: number; current: number } | null>(null);

  const start = (edge: 'left' | 'right') => (event: PointerEvent<HTMLDivElement>) => {
    if (event.button !== 0) return;
    event.preventDefault();
    event.stopPropagation();
    event.currentTarget.setPointerCapture?.(event.pointerId);
    drag.current = { edge, startX: event.clientX, startWidth: width, current: width };
    document.body.style.cursor = 'col-resize';
    document.body.style.userSelect = 'none';
  };
  const move = (event: PointerEvent<HTMLDivElement>) => {
    const d = drag.current;
    if (!d) return;
    const travel = event.clientX - d.startX;
    const next = clampCustomWidth(d.edge === 'right' ? d.startWidth + travel : d.startWidth - travel);
    if (d.edge === 'left') scrollColumnsBy?.(next - d.current);
    d.current = next;
    onDrag(next);
  };
  const end = () => {
    const d = drag.current;
    if (!d) return;
    drag.current = null;
    document.body.style.cursor = '';
    document.body.style.userSelect = '';
    onEnd(d.current);
  };
  const handle = (edge: 'left' | 'right') => (
    <div
      className={`board-column-resize board-column-resize-${edge}`}
      role="separator"
      aria-orientation="vertical"
      aria-label={t('column.resize')}
      onPointerDown={start(edge)}
      onPointerMove={move}
      onPointerUp={end}
      onPointerCancel={end}
    />
  );
  return (
    <>
      {handle('left')}
      {handle('right')}
    </>
  );
}
