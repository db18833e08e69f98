// When the composition controls show: at the start for a moment, while the pointer is on them or
// focus is inside them, and always when the writer keeps them visible.
import { useCallback, useEffect, useRef, useState } from 'react';

export const START_HIDE_MS = 1800;
export const LEAVE_HIDE_MS = 650;

export interface ControlsVisibility {
  visible: boolean;
  /** Props for the control strip. */
  stripProps: {
    onPointerEnter: () => void;
    onPointerLeave: () => void;
    onFocus: () => void;
    onBlur: (event: React.FocusEvent<HTMLElement>) => void;
  };
  /** The hot zone that brings the controls back. */
  reveal: () => void;
  /** A press or key elsewhere in the composition. */
  hide: () => void;
}

export function useControlsVisibility(keepVisible: boolean): ControlsVisibility {
  const [shown, setShown] = useState(true);
  const focusInside = useRef(false);
  const timer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  const keep = useRef(keepVisible);
  keep.current = keepVisible;

  const cancel = () => clearTimeout(timer.current);
  const hideLater = useCallback((ms: number) => {
    cancel();
    timer.current = setTimeout(() => {
      if (!focusInside.current && !keep.current) setShown(false);
    }, ms);
  }, []);

  useEffect(() => {
    hideLater(START_HIDE_MS);
    return cancel;
  }, [hideLater]);

  const show = () => {
    cancel();
    setShown(true);
  };

  return {
    visible: shown || keepVisible,
    stripProps: {
      onPointerEnter: show,
      onPointerLeave: () => hideLater(LEAVE_HIDE_MS),
      onFocus: () => {
        focusInside.current = true;
        show();
      },
      onBlur: (event) => {
        if (event.currentTarget.contains(event.relatedTarget as Node | null)) return;
        focusInside.current = false;
        hideLater(LEAVE_HIDE_MS);
      },
    },
    reveal: show,
    hide: () => {
      cancel();
      focusInside.current = false;
      if (!keep.current) setShown(false);
    },
  };
}
