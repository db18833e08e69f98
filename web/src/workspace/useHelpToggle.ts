// The help window of a workspace window: its shortcut, caught before other handlers, and the
// `open-help` request.
import { useEffect, useState } from 'react';
import { OPEN_HELP_EVENT } from '../help';
import { matchesShortcut } from '../shortcuts';

export function useHelpToggle(enabled: boolean): [boolean, (open: boolean) => void] {
  const [open, setOpen] = useState(false);
  useEffect(() => {
    if (!enabled) {
      setOpen(false);
      return;
    }
    const onKey = (event: KeyboardEvent) => {
      if (!matchesShortcut(event, 'openCloseHelp')) return;
      event.preventDefault();
      event.stopPropagation();
      setOpen((was) => !was);
    };
    const onRequest = () => setOpen(true);
    window.addEventListener('keydown', onKey, true);
    window.addEventListener(OPEN_HELP_EVENT, onRequest);
    return () => {
      window.removeEventListener('keydown', onKey, true);
      window.removeEventListener(OPEN_HELP_EVENT, onRequest);
    };
  }, [enabled]);
  return [open, setOpen];
}
