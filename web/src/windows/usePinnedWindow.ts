import { useCallback, useEffect, useRef, useState } from 'react';
import { setWindowAlwaysOnTop } from '../bridge/windows';
import { currentWindowLabel, windowRoleOfLabel } from './labels';
import { isWindowPinned, PIN_CHANGED_EVENT, setWindowPinned, type PinChangedDetail } from './pin';

export interface PinnedWindow {
  pinned: boolean;
  togglePinned: () => Promise<void>;
}

export function usePinnedWindow(): PinnedWindow {
  const label = currentWindowLabel();
  const [pinned, setPinned] = useState(() => isWindowPinned(label));
  const pinnedRef = useRef(pinned);
  pinnedRef.current = pinned;

  useEffect(() => {
    let active = true;
    const initial = isWindowPinned(label);
    setWindowAlwaysOnTop(initial).catch(() => {
      if (active) setPinned(false);
    });
    const role = windowRoleOfLabel(label);
    const onChange = (event: Event) => {
      const detail = (event as CustomEvent<PinChangedDetail>).detail;
      if (detail && detail.role === role) setPinned(detail.pinned);
    };
    window.addEventListener(PIN_CHANGED_EVENT, onChange);
    return () => {
      active = false;
      window.removeEventListener(PIN_CHANGED_EVENT, onChange);
    };
  }, [label]);

  const togglePinned = useCallback(async () => {
    const previous = pinnedRef.current;
    const next = !previous;
    setPinned(next);
    try {
      await setWindowAlwaysOnTop(next);
      setWindowPinned(label, next);
    } catch {
      setPinned(previous);
    }
  }, [label]);

  return { pinned, togglePinned };
}
