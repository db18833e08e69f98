// A window of which the opening window keeps at most one (Read View, count inspector).
import { listen } from '../bridge';
import { focusWindow, onWindowDestroyed } from '../bridge/windows';

export interface HeldWindow {
  readonly label: string | null;
  hold(label: string): void;
  forget(): void;
  // Focuses the held window; a failure forgets it. True when a held window was focused.
  focusHeld(): Promise<boolean>;
}

export function heldWindow(closedEvent: string): HeldWindow {
  let label: string | null = null;
  let listening = false;

  const closedBy = (payload: unknown, source: string): string | null => {
    const named = payload && typeof payload === 'object' ? (payload as { label?: unknown }).label : undefined;
    if (typeof named === 'string') return named;
    return source !== '' ? source : null;
  };

  const ensureListening = () => {
    if (listening) return;
    listening = true;
    listen(closedEvent, (payload, source) => {
      const who = closedBy(payload, source);
      // An anonymous close is taken to be ours rather than leave a dead reference behind.
      if (who === null || who === label) label = null;
    });
    onWindowDestroyed((gone) => {
      if (gone === label) label = null;
    });
  };

  return {
    get label() {
      return label;
    },
    hold(next) {
      ensureListening();
      label = next;
    },
    forget() {
      label = null;
    },
    async focusHeld() {
      if (label === null) return false;
      try {
        await focusWindow(label);
        return true;
      } catch {
        label = null;
        return false;
      }
    },
  };
}
