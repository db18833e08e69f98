// The keys of a one-line name field: Enter keeps the name, Escape drops it.
import type { KeyboardEvent } from 'react';

export function finishNameOnKey(e: KeyboardEvent<HTMLInputElement>, finish: (keep: boolean) => void): void {
  if (e.nativeEvent.isComposing) return;
  if (e.key === 'Enter') {
    e.preventDefault();
    finish(true);
  } else if (e.key === 'Escape') {
    e.preventDefault();
    e.stopPropagation();
    finish(false);
  }
}
