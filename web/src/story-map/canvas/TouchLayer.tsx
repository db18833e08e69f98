// Touch on the canvas: a long press opens the context menu of what lies under the finger, a
// double tap acts as a double click on the node, clicks a gesture leaves behind are swallowed, and
// selected nodes get a floating bar with Edit and Actions. Panning and pinching stay the canvas's.
import { useEffect, useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { useStore } from 'zustand';
import type { MapSelectionStore } from './selectionStore';
import { TOUCH_LIMITS, TouchGestures } from './touchGestures';

export interface TouchLayerProps {
  selection: MapSelectionStore;
  /** Whether the node is a card the editor can open. */
  editable(id: string): boolean;
  onEdit(id: string): void;
  onActions(): void;
}

function nodeAt(target: EventTarget | null): HTMLElement | null {
  return target instanceof Element ? target.closest<HTMLElement>('.react-flow__node[data-id]') : null;
}

export function TouchLayer({ selection, editable, onEdit, onActions }: TouchLayerProps) {
  const { t } = useTranslation();
  const anchor = useRef<HTMLDivElement>(null);
  const [touching, setTouching] = useState(false);
  const ids = useStore(selection, (s) => s.ids);

  useEffect(() => {
    const pane = anchor.current?.parentElement;
    if (!pane) return;
    const gestures = new TouchGestures();
    let timer: ReturnType<typeof setTimeout> | null = null;
    const clear = () => {
      if (timer) clearTimeout(timer);
      timer = null;
    };
    const onDown = (event: PointerEvent) => {
      setTouching(event.pointerType === 'touch');
      if (event.pointerType !== 'touch') return;
      gestures.down(event.pointerId, event.clientX, event.clientY, event.timeStamp, nodeAt(event.target)?.dataset.id ?? null);
      clear();
      const { clientX, clientY, target } = event;
      timer = setTimeout(() => {
        const outcome = gestures.hold(event.timeStamp + TOUCH_LIMITS.longPressMs);
        if (outcome?.kind === 'longPress' && target instanceof Element)
          target.dispatchEvent(new MouseEvent('contextmenu', { bubbles: true, cancelable: true, clientX, clientY, button: 2 }));
      }, TOUCH_LIMITS.longPressMs);
    };
    const onMove = (event: PointerEvent) => {
      if (event.pointerType === 'touch') gestures.move(event.pointerId, event.clientX, event.clientY);
    };
    const onUp = (event: PointerEvent) => {
      if (event.pointerType !== 'touch') return;
      clear();
      const outcome = gestures.up(event.pointerId, event.clientX, event.clientY, event.timeStamp);
      if (outcome?.kind === 'doubleTap') {
        const node = nodeAt(event.target);
        (node?.querySelector('[data-map-card], [data-map-frame]') ?? node)?.dispatchEvent(new MouseEvent('dblclick', { bubbles: true, clientX: event.clientX, clientY: event.clientY }));
      }
    };
    const onCancel = (event: PointerEvent) => {
      if (event.pointerType !== 'touch') return;
      clear();
      gestures.cancel(event.pointerId, event.timeStamp);
    };
    const onClick = (event: MouseEvent) => {
      if (!gestures.suppressesClick(event.timeStamp)) return;
      event.preventDefault();
      event.stopPropagation();
    };
    pane.addEventListener('pointerdown', onDown, true);
    pane.addEventListener('pointermove', onMove, true);
    pane.addEventListener('pointerup', onUp, true);
    pane.addEventListener('pointercancel', onCancel, true);
    pane.addEventListener('click', onClick, true);
    return () => {
      clear();
      pane.removeEventListener('pointerdown', onDown, true);
      pane.removeEventListener('pointermove', onMove, true);
      pane.removeEventListener('pointerup', onUp, true);
      pane.removeEventListener('pointercancel', onCancel, true);
      pane.removeEventListener('click', onClick, true);
    };
  }, []);

  const single = ids.length === 1 && editable(ids[0]!) ? ids[0]! : null;
  return (
    <div ref={anchor} className="story-map-touch-anchor">
      {touching && ids.length > 0 ? (
        <div className="story-map-touch-bar" role="toolbar" aria-label={t('storyMap.touch.bar')}>
          <button type="button" className="tm-button" disabled={!single} onClick={() => single && onEdit(single)}>
            {t('storyMap.touch.edit')}
          </button>
          <button type="button" className="tm-button" onClick={onActions}>
            {t('storyMap.touch.actions')}
          </button>
        </div>
      ) : null}
    </div>
  );
}
