// Smooth wheel scrolling of a column: mouse-wheel steps become an eased scroll, while trackpads,
// modified wheels and nested scroll areas keep the system's own scrolling.

export const LINE_STEP_PX = 22;
export const PAGE_STEP_SHARE = 0.88;
export const MAX_STEP_PX = 260;

export interface WheelLike {
  deltaX: number;
  deltaY: number;
  deltaMode: number;
  ctrlKey: boolean;
  metaKey: boolean;
  shiftKey: boolean;
}

/** Whether the system should scroll this wheel event itself. */
export function leaveWheelToSystem(event: WheelLike): boolean {
  if (event.ctrlKey || event.metaKey || event.shiftKey) return true;
  if (Math.abs(event.deltaX) > Math.abs(event.deltaY)) return true;
  // Trackpads send small whole-pixel steps; mouse wheels send lines or large steps.
  if (event.deltaMode === 0 && Number.isInteger(event.deltaY) && Math.abs(event.deltaY) < 8) return true;
  return false;
}

/** The scroll distance of one wheel event, clamped to ±260 px. */
export function wheelStep(event: WheelLike, columnHeight: number, distanceFactor: number): number {
  let step: number;
  if (event.deltaMode === 1) step = event.deltaY * LINE_STEP_PX * distanceFactor;
  else if (event.deltaMode === 2) step = Math.sign(event.deltaY) * PAGE_STEP_SHARE * columnHeight;
  else step = event.deltaY * distanceFactor;
  return Math.max(-MAX_STEP_PX, Math.min(MAX_STEP_PX, step));
}

export function clampScrollTarget(target: number, scrollHeight: number, clientHeight: number): number {
  return Math.max(0, Math.min(Math.max(0, scrollHeight - clientHeight), target));
}

/** An element that scrolls towards a target, a share of the remaining way per frame. */
export class EasedScroller {
  private target: number | null = null;
  private frame: number | null = null;

  constructor(
    private readonly element: HTMLElement,
    private readonly ease: () => number,
  ) {}

  get animating(): boolean {
    return this.frame !== null;
  }

  get goal(): number {
    return this.target ?? this.element.scrollTop;
  }

  scrollTo(target: number): void {
    this.target = target;
    if (this.frame === null) this.frame = requestAnimationFrame(this.step);
  }

  stop(): void {
    if (this.frame !== null) cancelAnimationFrame(this.frame);
    this.frame = null;
    this.target = null;
  }

  private step = () => {
    this.frame = null;
    if (this.target === null) return;
    const current = this.element.scrollTop;
    const remaining = this.target - current;
    if (Math.abs(remaining) < 0.5) {
      this.element.scrollTop = this.target;
      this.target = null;
      return;
    }
    const share = Math.max(0.05, Math.min(1, this.ease()));
    // At least a pixel a frame: an element that keeps whole-pixel positions would otherwise
    // drop the last small steps and stop short of the target.
    const step = remaining * share;
    this.element.scrollTop = current + (Math.abs(step) >= 1 ? step : Math.sign(remaining) * Math.min(1, Math.abs(remaining)));
    // An element that cannot scroll any further (its range shrank) ends the animation.
    if (this.element.scrollTop === current) {
      this.target = null;
      return;
    }
    this.frame = requestAnimationFrame(this.step);
  };
}
