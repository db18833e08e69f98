// Measures how tall cards are when drawn in full: each card's content is rendered off screen with
// the board's renderer at the target width, 24 at a time, after its pictures have loaded.
import { createRoot } from 'react-dom/client';
import { flushSync } from 'react-dom';
import type { CardSyntax } from '../../document';
import { CardContent } from '../../card-content/CardContent';

export interface MeasuredCard {
  id: string;
  text: string;
  syntax: CardSyntax;
  /** Height of the card's header (0 when hidden). */
  header: number;
}

export type MeasureOutcome = { ok: true; heights: Map<string, number> } | { ok: false; error: 'contentFitMeasurement' | 'contentFitLoading' };

const BATCH = 24;
const MEDIA_WAIT_MS = 4000;
const MEDIA = /!\[|<img|<video|<audio|<svg|\.excalidraw/i;
// Heights of cards without media depend only on their text, syntax and width.
const cache = new Map<string, number>();

function mediaSettled(root: HTMLElement, timeoutMs: number): Promise<boolean> {
  const pending = [...root.querySelectorAll('img')].filter((img) => !img.complete);
  if (pending.length === 0) return Promise.resolve(true);
  return new Promise((resolve) => {
    let left = pending.length;
    const timer = setTimeout(() => resolve(false), timeoutMs);
    const one = () => {
      if (--left > 0) return;
      clearTimeout(timer);
      resolve(true);
    };
    for (const img of pending) {
      img.addEventListener('load', one, { once: true });
      img.addEventListener('error', one, { once: true });
    }
  });
}

export async function measureCardHeights(cards: readonly MeasuredCard[], width: number, mediaWaitMs = MEDIA_WAIT_MS): Promise<MeasureOutcome> {
  const heights = new Map<string, number>();
  const todo: MeasuredCard[] = [];
  for (const card of cards) {
    const hit = cache.get(`${width}\u0000${card.syntax}\u0000${card.text}`);
    if (hit !== undefined && !MEDIA.test(card.text)) heights.set(card.id, card.header + hit);
    else todo.push(card);
  }
  const host = document.createElement('div');
  host.setAttribute('aria-hidden', 'true');
  host.style.cssText = `position:fixed;left:-100000px;top:0;visibility:hidden;pointer-events:none;width:${width}px`;
  document.body.appendChild(host);
  const root = createRoot(host);
  try {
    for (let at = 0; at < todo.length; at += BATCH) {
      const batch = todo.slice(at, at + BATCH);
      flushSync(() =>
        root.render(
          <>
            {batch.map((card) => (
              <div key={card.id} data-measure={card.id} className="story-map-card-body" style={{ width, boxSizing: 'border-box' }}>
                <CardContent text={card.text} options={{ syntax: card.syntax, showImages: true }} />
              </div>
            ))}
          </>,
        ),
      );
      if (!(await mediaSettled(host, mediaWaitMs))) return { ok: false, error: 'contentFitLoading' };
      for (const card of batch) {
        const element = host.querySelector<HTMLElement>(`[data-measure="${CSS.escape(card.id)}"]`);
        const h = element?.getBoundingClientRect().height;
        if (h === undefined || !Number.isFinite(h)) return { ok: false, error: 'contentFitMeasurement' };
        if (!MEDIA.test(card.text)) cache.set(`${width}\u0000${card.syntax}\u0000${card.text}`, h);
        heights.set(card.id, card.header + h);
      }
    }
    return { ok: true, heights };
  } catch {
    return { ok: false, error: 'contentFitMeasurement' };
  } finally {
    root.unmount();
    host.remove();
  }
}
