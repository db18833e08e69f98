// Moving between the welcome screen's controls with the arrow keys, Home and End.

/**
 * The control to focus after `key`: `current` is the focused control's index, or -1 when focus is
 * elsewhere in the page. Null for keys that move nothing.
 */
export function welcomeControlForKey(key: string, current: number, count: number): number | null {
  if (count === 0) return null;
  const last = count - 1;
  if (current < 0) {
    if (key === 'ArrowRight' || key === 'ArrowDown' || key === 'Home') return 0;
    if (key === 'ArrowLeft' || key === 'ArrowUp' || key === 'End') return last;
    return null;
  }
  switch (key) {
    case 'ArrowLeft':
    case 'ArrowUp':
      return current === 0 ? last : current - 1;
    case 'ArrowRight':
    case 'ArrowDown':
      return current === last ? 0 : current + 1;
    case 'Home':
      return 0;
    case 'End':
      return last;
    default:
      return null;
  }
}
