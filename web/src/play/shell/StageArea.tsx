// The letterboxed stage below the header and the movable strip of playback controls on it.
import { useLayoutEffect, useRef, useState, type PointerEvent, type ReactNode } from 'react';
import { useTranslation } from 'react-i18next';
import { TOOLBAR_COLLAPSED_KEY, readToolbarCollapsed, writePreference, type StageAspect } from './playPreferences';
import { clampStrip, DRAG_THRESHOLD_PX, stageBox, STRIP_START, type Box } from './stageBox';

function useElementSize(ref: React.RefObject<HTMLElement | null>): { width: number; height: number } {
  const [size, setSize] = useState({ width: 0, height: 0 });
  useLayoutEffect(() => {
    const el = ref.current;
    if (!el) return;
    const measure = () => setSize({ width: el.clientWidth, height: el.clientHeight });
    measure();
    if (typeof ResizeObserver === 'undefined') {
      window.addEventListener('resize', measure);
      return () => window.removeEventListener('resize', measure);
    }
    const observer = new ResizeObserver(measure);
    observer.observe(el);
    return () => observer.disconnect();
  }, [ref]);
  return size;
}

export function StageArea(props: { aspect: StageAspect; children: ReactNode }) {
  const { t } = useTranslation();
  const areaRef = useRef<HTMLDivElement | null>(null);
  const area = useElementSize(areaRef);
  const box: Box = stageBox(area.width, area.height, props.aspect);
  const [collapsed, setCollapsed] = useState(readToolbarCollapsed);
  const [strip, setStrip] = useState(STRIP_START);
  const drag = useRef<{ startX: number; startY: number; x: number; y: number; moved: boolean } | null>(null);
  const shown = clampStrip(strip.x, strip.y, 32, 32, box.width, box.height);

  const onDown = (event: PointerEvent<HTMLButtonElement>) => {
    drag.current = { startX: event.clientX, startY: event.clientY, x: shown.x, y: shown.y, moved: false };
    event.currentTarget.setPointerCapture?.(event.pointerId);
  };
  const onMove = (event: PointerEvent<HTMLButtonElement>) => {
    const d = drag.current;
    if (!d) return;
    const dx = event.clientX - d.startX;
    const dy = event.clientY - d.startY;
    if (!d.moved && Math.hypot(dx, dy) < DRAG_THRESHOLD_PX) return;
    d.moved = true;
    setStrip({ x: d.x + dx, y: d.y + dy });
  };
  const onUp = () => {
    const d = drag.current;
    drag.current = null;
    if (d?.moved) return;
    setCollapsed((c) => {
      writePreference(TOOLBAR_COLLAPSED_KEY, String(!c));
      return !c;
    });
  };
  const label = t(collapsed ? 'playMode.shell.showControls' : 'playMode.shell.hideControls');

  return (
    <div className="tm-play-area" ref={areaRef}>
      <div className="tm-play-stage-box" data-testid="play-stage-box" data-controls-collapsed={collapsed ? '' : undefined}
        style={{ left: box.left, top: box.top, width: box.width, height: box.height, ['--tm-strip-x' as string]: `${shown.x}px`, ['--tm-strip-y' as string]: `${shown.y}px` }}>
        <button type="button" className="tm-play-strip-handle" aria-label={label} title={`${label} · ${t('playMode.shell.dragToMove')}`}
          aria-expanded={!collapsed} onPointerDown={onDown} onPointerMove={onMove} onPointerUp={onUp}
          onKeyDown={(e) => {
            if (e.key === 'Enter' || e.key === ' ') {
              e.preventDefault();
              e.stopPropagation();
              drag.current = null;
              onUp();
            }
          }}>⠿</button>
        {props.children}
      </div>
    </div>
  );
}
