// Whether code boxes are open: one flag for every play window, kept by the backend and told to
// each window by event. Without the backend it lives in this window only.
import { useEffect, useRef, useState } from 'react';
import { invoke, listen } from '../../bridge';

export const CODE_EXPANDED_EVENT = 'play:code-expanded';

export function useSharedCodeExpanded(): [boolean, (expanded: boolean) => void] {
  const [expanded, setExpanded] = useState(false);
  const changes = useRef(0);

  useEffect(() => {
    let live = true;
    const seenAtRead = changes.current;
    const stop = listen<unknown>(CODE_EXPANDED_EVENT, (payload) => {
      if (typeof payload !== 'boolean') return;
      changes.current += 1;
      setExpanded(payload);
    });
    invoke('get_play_code_expanded', {}).then(
      (value) => {
        // A change made while the flag was being read is newer than the value read.
        if (live && changes.current === seenAtRead && typeof value === 'boolean') setExpanded(value);
      },
      () => undefined,
    );
    return () => {
      live = false;
      stop();
    };
  }, []);

  const toggle = (next: boolean) => {
    changes.current += 1;
    setExpanded(next);
    invoke('set_play_code_expanded', { expanded: next }).catch(() => undefined);
  };
  return [expanded, toggle];
}
