// The play editor's word wrap: one preference for every window, kept in local storage.
import { useEffect, useState } from 'react';

export const WORD_WRAP_KEY = 'playMode.editor.wordWrap';

function read(): boolean {
  try {
    return localStorage.getItem(WORD_WRAP_KEY) !== 'false';
  } catch {
    return true;
  }
}

export function useWordWrap(): [boolean, (on: boolean) => void] {
  const [on, setOn] = useState(read);
  useEffect(() => {
    // Other windows write the same key; their change arrives as a storage event.
    const onStorage = (event: StorageEvent) => {
      if (event.key === WORD_WRAP_KEY || event.key === null) setOn(read());
    };
    window.addEventListener('storage', onStorage);
    return () => window.removeEventListener('storage', onStorage);
  }, []);
  const set = (next: boolean) => {
    setOn(next);
    try {
      localStorage.setItem(WORD_WRAP_KEY, String(next));
    } catch {
      // the choice holds for this window
    }
  };
  return [on, set];
}
