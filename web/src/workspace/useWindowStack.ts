// Keeps this window's view of the window stack, announced and followed through shell events.
import { useEffect } from 'react';
import { emit, listen } from '../bridge';
import { STACK_REGISTERED_EVENT, STACK_TOUCHED_EVENT, WindowStackOrder } from './windowStack';

let current: WindowStackOrder | null = null;

/** This window's position in its own stack, for session files; 0 before the stack is kept. */
export function windowStackIndex(): number {
  return current?.index ?? 0;
}

const labelOf = (payload: unknown): string | null => {
  const label = payload && typeof payload === 'object' ? (payload as { label?: unknown }).label : undefined;
  return typeof label === 'string' && label !== '' ? label : null;
};

export function useWindowStack(label: string): void {
  useEffect(() => {
    const stack = new WindowStackOrder(label);
    current = stack;
    const stops = [
      listen(STACK_REGISTERED_EVENT, (payload) => {
        const other = labelOf(payload);
        if (other && other !== label) stack.registered(other);
      }),
      listen(STACK_TOUCHED_EVENT, (payload) => {
        const other = labelOf(payload);
        if (other && other !== label) stack.touched(other);
      }),
    ];
    const touched = () => {
      stack.touched(label);
      void emit(STACK_TOUCHED_EVENT, { label }).catch(() => undefined);
    };
    void emit(STACK_REGISTERED_EVENT, { label }).catch(() => undefined);
    if (document.hasFocus()) touched();
    window.addEventListener('focus', touched);
    return () => {
      for (const stop of stops) stop();
      window.removeEventListener('focus', touched);
      if (current === stack) current = null;
    };
  }, [label]);
}
