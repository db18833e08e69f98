// Wheel and pinch navigation of the map surface: one gesture at a time, its mode decided by its
// first event (asking the desktop for the device when that can tell), viewport changes coalesced
// to one per frame, and the gesture's end reported once it has been quiet for 180 ms.
import type { MapViewport } from '../model/types';
import type { ScrollMode } from '../model/preferences';
import { decideWheel, type Precision, type WheelAction } from './decision';

export const PROBE_WAIT_MS = 120;
export const GESTURE_IDLE_MS = 180;
const ZOOM_RANGE = [0.00001, 2] as const;

type GestureMode = WheelAction | 'excerpt' | null;

export interface WheelControllerOptions {
  surface: HTMLElement;
  getViewport(): MapViewport;
  setViewport(viewport: MapViewport): void;
  onEnd?(viewport: MapViewport): void;
  scrollMode(): ScrollMode;
  /** While true (a drag, say) wheel events are ignored. */
  isBlocked?(): boolean;
  apple: boolean;
  /** Whether the desktop can say which device produced an event. */
  probe: boolean;
  askSource(event: WheelEvent): Promise<Precision>;
  /** Whether the user produced the event rather than a script; `isTrusted` unless told otherwise. */
  byUser?(event: WheelEvent): boolean;
  /** Frame scheduling; tests pass a synchronous one. */
  requestFrame?(run: () => void): number;
  /** Milliseconds of a steady clock. */
  now?(): number;
  cancelFrame?(handle: number): void;
}

// Where the browser keeps the wheel: text entry, media, menus and dialogs, and the map's own controls.
const LEFT_TO_BROWSER =
  'input, textarea, select, [contenteditable=""], [contenteditable="true"], audio, video, .card-editor, [role="dialog"], dialog, [role="menu"], .create-connected-panel';
const CONTROLS = 'button, a, summary, .canvas-panel, .expand-overlay, .edge-tools, .return-move';
const MINIMAP = '.story-map-minimap';
const EXCERPT = '[data-map-excerpt]';

interface GestureEvent extends Event {
  scale: number;
  clientX?: number;
  clientY?: number;
}

export class WheelController {
  private mode: GestureMode = null;
  private modifierMode: WheelAction | null = null;
  private excerpt: HTMLElement | null = null;
  private idle: ReturnType<typeof setTimeout> | null = null;
  private frame: number | null = null;
  private target: MapViewport | null = null;
  private changed = false;
  private pointerDown = false;
  private probe: { queue: WheelEvent[]; timer: ReturnType<typeof setTimeout>; settled: boolean } | null = null;
  private pinch: { applying: boolean; scale: number } | null = null;
  private pinchEndedAt = -Infinity;
  private lastCtrlZoomAt = -Infinity;
  private readonly cleanups: (() => void)[] = [];

  constructor(private readonly o: WheelControllerOptions) {
    const on = <K extends string>(target: EventTarget, type: K, fn: (e: Event) => void, opts?: AddEventListenerOptions) => {
      target.addEventListener(type, fn, opts);
      this.cleanups.push(() => target.removeEventListener(type, fn, opts));
    };
    on(o.surface, 'wheel', (e) => this.onWheel(e as WheelEvent), { passive: false });
    on(o.surface, 'gesturestart', (e) => this.onGesture(e as GestureEvent, 'start'));
    on(o.surface, 'gesturechange', (e) => this.onGesture(e as GestureEvent, 'change'));
    on(o.surface, 'gestureend', (e) => this.onGesture(e as GestureEvent, 'end'));
    on(o.surface, 'pointerdown', () => {
      this.pointerDown = true;
      this.endGesture();
    });
    on(window, 'pointerup', () => (this.pointerDown = false));
    on(o.surface, 'lostpointercapture', () => this.endGesture());
    on(window, 'keydown', (e) => {
      const k = (e as KeyboardEvent).key;
      if (!['Control', 'Shift', 'Alt', 'Meta'].includes(k)) this.endGesture();
    });
    on(window, 'blur', () => this.endGesture());
    on(window, 'pagehide', () => this.endGesture());
    on(document, 'visibilitychange', () => {
      if (document.hidden) this.endGesture();
    });
  }

  dispose(): void {
    this.endGesture();
    for (const cleanup of this.cleanups.splice(0)) cleanup();
  }

  private now(): number {
    return (this.o.now ?? (() => performance.now()))();
  }

  private onWheel(event: WheelEvent): void {
    const target = event.target instanceof Element ? event.target : null;
    if (!target || !this.o.surface.contains(target)) return;
    if (target.closest(LEFT_TO_BROWSER)) return;
    if (target.closest(CONTROLS) && !target.closest(MINIMAP)) return;
    event.preventDefault();
    event.stopPropagation();
    if (this.o.isBlocked?.() || this.pointerDown) {
      this.endGesture();
      return;
    }
    const ctrl = event.ctrlKey || (this.o.apple && event.metaKey);
    const modifier: WheelAction | null = event.ctrlKey && event.shiftKey ? 'pan' : ctrl ? 'zoom' : null;
    // Platform pinches also arrive as Ctrl-wheel events; only one of the two may apply.
    if (this.pinch?.applying) return;
    if (this.pinch && !event.ctrlKey) return;
    if (event.ctrlKey && this.now() - this.pinchEndedAt <= GESTURE_IDLE_MS) return;
    if (event.deltaX === 0 && event.deltaY === 0) return;

    if (this.probe && !this.probe.settled) {
      if (modifier) this.settleProbe(null);
      else {
        this.probe.queue.push(event);
        return;
      }
    }
    const overExcerpt = !!target.closest(EXCERPT);
    if (
      this.mode === null &&
      !modifier &&
      !overExcerpt &&
      !event.shiftKey &&
      event.deltaX === 0 &&
      (this.o.byUser ? this.o.byUser(event) : event.isTrusted) &&
      this.o.scrollMode() === 'auto' &&
      this.o.probe
    ) {
      this.startProbe(event);
      return;
    }
    this.handle(event, null, modifier);
  }

  private startProbe(event: WheelEvent): void {
    const probe = { queue: [event], settled: false, timer: setTimeout(() => this.settleProbe(null), PROBE_WAIT_MS) };
    this.probe = probe;
    this.o.askSource(event).then(
      (answer) => {
        if (this.probe === probe) this.settleProbe(answer);
      },
      () => {
        if (this.probe === probe) this.settleProbe(null);
      },
    );
  }

  private settleProbe(answer: Precision): void {
    const probe = this.probe;
    if (!probe || probe.settled) return;
    probe.settled = true;
    clearTimeout(probe.timer);
    this.probe = null;
    if (this.o.isBlocked?.()) return;
    for (const event of probe.queue) this.handle(event, answer, null);
  }

  private handle(event: WheelEvent, precision: Precision, modifier: WheelAction | null): void {
    if (modifier) {
      if (this.modifierMode !== modifier) {
        if (this.mode !== null) this.endGesture();
        this.modifierMode = modifier;
        this.mode = modifier;
      }
    } else if (this.modifierMode) {
      this.endGesture();
    }
    if (this.mode === null) {
      const target = event.target instanceof Element ? event.target : null;
      const excerpt = target?.closest<HTMLElement>(EXCERPT) ?? null;
      if (excerpt && Math.abs(event.deltaY) >= Math.abs(event.deltaX) && !event.shiftKey) {
        this.mode = 'excerpt';
        this.excerpt = excerpt;
      } else this.mode = decideWheel(event as WheelEvent & { wheelDeltaY?: number; wheelDelta?: number }, this.o.scrollMode(), precision);
    }
    const unit = this.pixelsPer(event);
    if (this.mode === 'excerpt' && this.excerpt) {
      this.excerpt.scrollTop += event.deltaY * unit.y;
    } else if (this.mode === 'zoom') {
      this.zoomBy(event);
    } else if (this.mode === 'pan') {
      this.panBy(event, modifier === 'pan');
    }
    this.restartIdle();
  }

  private pixelsPer(event: WheelEvent): { x: number; y: number } {
    if (event.deltaMode === 1) return { x: 20, y: 20 };
    if (event.deltaMode === 2) return { x: this.o.surface.clientWidth, y: this.o.surface.clientHeight };
    return { x: 1, y: 1 };
  }

  private zoomBy(event: WheelEvent): void {
    const k = event.deltaMode === 1 ? 0.05 : event.deltaMode === 2 ? 1 : 0.002;
    const m = event.ctrlKey && this.o.apple ? 10 : 1;
    const factor = 2 ** Math.min(20, Math.max(-20, -event.deltaY * k * m));
    if (event.ctrlKey) this.lastCtrlZoomAt = this.now();
    const target = event.target instanceof Element ? event.target : null;
    const centre = target?.closest(MINIMAP) ? null : this.pointIn(event.clientX, event.clientY);
    this.zoomAbout(factor, centre);
  }

  private pointIn(clientX: number | undefined, clientY: number | undefined): { x: number; y: number } | null {
    if (typeof clientX !== 'number' || typeof clientY !== 'number' || !Number.isFinite(clientX) || !Number.isFinite(clientY)) return null;
    const rect = this.o.surface.getBoundingClientRect();
    return { x: clientX - rect.left, y: clientY - rect.top };
  }

  private zoomAbout(factor: number, point: { x: number; y: number } | null): void {
    const view = this.current();
    const at = point ?? { x: this.o.surface.clientWidth / 2, y: this.o.surface.clientHeight / 2 };
    const zoom = Math.min(ZOOM_RANGE[1], Math.max(ZOOM_RANGE[0], view.zoom * factor));
    const ratio = zoom / view.zoom;
    this.schedule({ x: at.x - (at.x - view.x) * ratio, y: at.y - (at.y - view.y) * ratio, zoom });
  }

  private panBy(event: WheelEvent, verticalOnly: boolean): void {
    const unit = this.pixelsPer(event);
    let dx = event.deltaX * unit.x;
    let dy = event.deltaY * unit.y;
    if (verticalOnly) {
      dy = event.deltaY !== 0 ? event.deltaY * unit.y : event.deltaX * unit.x;
      dx = 0;
    } else if (!this.o.apple && event.shiftKey && event.deltaX === 0) {
      dx = dy;
      dy = 0;
    }
    const view = this.current();
    this.schedule({ x: view.x - dx, y: view.y - dy, zoom: view.zoom });
  }

  private onGesture(event: GestureEvent, phase: 'start' | 'change' | 'end'): void {
    event.preventDefault();
    if (phase === 'start') {
      this.pinch = { applying: this.now() - this.lastCtrlZoomAt > GESTURE_IDLE_MS, scale: event.scale || 1 };
      return;
    }
    if (!this.pinch) return;
    if (phase === 'change') {
      if (this.pinch.applying && event.scale > 0) {
        this.zoomAbout(event.scale / this.pinch.scale, this.pointIn(event.clientX, event.clientY));
        this.restartIdle();
      }
      this.pinch.scale = event.scale || this.pinch.scale;
      return;
    }
    const applied = this.pinch.applying;
    this.pinch = null;
    this.endGesture();
    if (applied) this.pinchEndedAt = this.now();
  }

  private current(): MapViewport {
    return this.target ?? this.o.getViewport();
  }

  private schedule(next: MapViewport): void {
    this.target = next;
    if (this.frame !== null) return;
    const request = this.o.requestFrame ?? ((run: () => void) => requestAnimationFrame(run));
    let ran = false;
    const handle = request(() => {
      ran = true;
      this.frame = null;
      this.apply();
    });
    if (!ran) this.frame = handle;
  }

  private apply(): void {
    const next = this.target;
    if (!next) return;
    const now = this.o.getViewport();
    if (next.x !== now.x || next.y !== now.y || next.zoom !== now.zoom) {
      this.o.setViewport(next);
      this.changed = true;
    }
  }

  private restartIdle(): void {
    if (this.idle) clearTimeout(this.idle);
    this.idle = setTimeout(() => this.endGesture(), GESTURE_IDLE_MS);
  }

  /** Applies what is pending, reports the end when anything changed, and forgets the mode. */
  endGesture(): void {
    if (this.idle) clearTimeout(this.idle);
    this.idle = null;
    if (this.frame !== null) {
      (this.o.cancelFrame ?? cancelAnimationFrame)(this.frame);
      this.frame = null;
    }
    this.apply();
    if (this.changed) this.o.onEnd?.(this.o.getViewport());
    this.changed = false;
    this.target = null;
    this.mode = null;
    this.modifierMode = null;
    this.excerpt = null;
  }
}
