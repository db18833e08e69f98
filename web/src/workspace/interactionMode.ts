// Whether the writer is using the pointer or the keyboard, for focus rings and hover styles.
import { isTextEntryElement } from '../shortcuts';

export type InteractionMode = 'pointer' | 'keyboard';

const LONE_MODIFIERS = new Set(['Shift', 'Control', 'Alt', 'Meta', 'AltGraph', 'CapsLock', 'OS', 'Fn']);
const SPACE_TARGETS = 'button, a[href], summary, [role="menuitem"], [role="option"], [role="tab"], [role="button"]';

/** True when the key press turns the window to keyboard mode. */
export function keyMeansKeyboard(event: { key: string; target: EventTarget | null }): boolean {
  if (LONE_MODIFIERS.has(event.key)) return false;
  const target = event.target as Element | null;
  if (isTextEntryElement(target)) return event.key === 'Escape';
  if (event.key === ' ' || event.key === 'Spacebar') {
    return !!target && typeof target.closest === 'function' && target.closest(SPACE_TARGETS) !== null;
  }
  return true;
}
