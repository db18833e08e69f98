// The "always on top" pin, remembered per role so that every later window of a kind follows it.
import { windowRoleOfLabel, type WindowRole } from './labels';

export const PIN_CHANGED_EVENT = 'tessmarch:window-pin-changed';

export interface PinChangedDetail {
  label: string;
  role: WindowRole;
  pinned: boolean;
}

export function pinStorageKey(role: WindowRole): string {
  // The Read View kept its own key from before pins existed for every role.
  return role === 'companion' ? 'kanban_companion_always_on_top' : `kanban_always_on_top_${role}`;
}

export function isRolePinned(role: WindowRole): boolean {
  try {
    return localStorage.getItem(pinStorageKey(role)) === 'true';
  } catch {
    return false;
  }
}

export function isWindowPinned(label: string): boolean {
  return isRolePinned(windowRoleOfLabel(label));
}

export function setWindowPinned(label: string, pinned: boolean): void {
  const role = windowRoleOfLabel(label);
  try {
    localStorage.setItem(pinStorageKey(role), pinned ? 'true' : 'false');
  } catch {
    // Not remembered; this window still shows the change.
  }
  window.dispatchEvent(
    new CustomEvent<PinChangedDetail>(PIN_CHANGED_EVENT, { detail: { label, role, pinned } }),
  );
}
