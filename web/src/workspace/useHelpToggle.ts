// The help window of a workspace window: its shortcut, caught before other handlers, and the
// `open-help` request; neither acts while the settings or a header confirmation is open, and
// opening the settings closes help.
import { useEffect, useState } from 'react';
import { helpBlocked, onHelpBlocked, OPEN_HELP_EVENT } from '../help';
import { matchesShortcut } from '../shortcuts';

export const OPEN_SETTINGS_EVENT = 'open-settings';

export function useHelpToggle(enabled: boolean): [boolean, (open: boolean) => void] {
  const [open, setOpen] = useState(false);
  useEffect(() => {
    if (!enabled) {
      setOpen(false);
      return;
    }
    const onKey = (event: KeyboardEvent) => {
      if (!matchesShortcut(event, 'openCloseHelp') || helpBlocked()) return;
      event.preventDefault();
      event.stopPropagation();
      setOpen((was) => !was);
    };
    const onRequest = () => {
      if (!helpBlocked()) setOpen(true);
    };
    const close = () => setOpen(false);
    window.addEventListener('keydown', onKey, true);
    window.addEventListener(OPEN_HELP_EVENT, onRequest);
    window.addEventListener(OPEN_SETTINGS_EVENT, close);
    const stopBlocked = onHelpBlocked(close);
    return () => {
      window.removeEventListener('keydown', onKey, true);
      window.removeEventListener(OPEN_HELP_EVENT, onRequest);
      window.removeEventListener(OPEN_SETTINGS_EVENT, close);
      stopBlocked();
    };
  }, [enabled]);
  return [open, setOpen];
}
