// Which sections of a map panel are open, kept on the device per section, with a default for
// sections never toggled; "Collapse all" / "Expand all" rewrite the default and every stored one.
import { useCallback, useState } from 'react';

function storage(): Storage | null {
  try {
    return window.localStorage;
  } catch {
    return null;
  }
}

const sectionKey = (panel: string, name: string) => `tessmarch.${panel}.section.${name}`;
const defaultKey = (panel: string) => `tessmarch.${panel}.sections.default`;

export function readSectionOpen(store: Pick<Storage, 'getItem'> | null, panel: string, name: string): boolean {
  const own = store?.getItem(sectionKey(panel, name));
  if (own === 'true' || own === 'false') return own === 'true';
  return store?.getItem(defaultKey(panel)) !== 'false';
}

export function writeAllSections(store: Storage | null, panel: string, open: boolean): void {
  if (!store) return;
  const prefix = `tessmarch.${panel}.section.`;
  const stored: string[] = [];
  for (let i = 0; i < store.length; i++) {
    const key = store.key(i);
    if (key?.startsWith(prefix)) stored.push(key);
  }
  try {
    store.setItem(defaultKey(panel), String(open));
    for (const key of stored) store.setItem(key, String(open));
  } catch {
    // A full storage only forgets the arrangement.
  }
}

export function useSectionState(panel: string) {
  const [, bump] = useState(0);
  const isOpen = useCallback((name: string) => readSectionOpen(storage(), panel, name), [panel]);
  const setOpen = useCallback(
    (name: string, open: boolean) => {
      try {
        storage()?.setItem(sectionKey(panel, name), String(open));
      } catch {
        // As above.
      }
      bump((n) => n + 1);
    },
    [panel],
  );
  const setAll = useCallback(
    (open: boolean) => {
      writeAllSections(storage(), panel, open);
      bump((n) => n + 1);
    },
    [panel],
  );
  return { isOpen, setOpen, setAll };
}
