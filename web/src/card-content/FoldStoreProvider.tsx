// Gives a window's card content its fold store; content outside any provider shares one of its own.
import { createContext, useContext, useEffect, useState, useSyncExternalStore, type ReactNode } from 'react';
import { FoldStore } from './foldStore';

const FoldStoreContext = createContext<FoldStore | null>(null);

// Content rendered outside a window provider shares one store that still hears the window event.
let fallbackStore: FoldStore | null = null;
function sharedFallbackStore(): FoldStore {
  if (!fallbackStore) {
    fallbackStore = new FoldStore();
    if (typeof window !== 'undefined') fallbackStore.attachTo(window);
  }
  return fallbackStore;
}

export function FoldStoreProvider(props: { store?: FoldStore; children: ReactNode }) {
  const [own] = useState(() => props.store ?? new FoldStore());
  const store = props.store ?? own;
  useEffect(() => (typeof window === 'undefined' ? undefined : store.attachTo(window)), [store]);
  return <FoldStoreContext.Provider value={store}>{props.children}</FoldStoreContext.Provider>;
}

export function useFoldStore(): FoldStore {
  return useContext(FoldStoreContext) ?? sharedFallbackStore();
}

export function useFold(scope: string, key: string): [boolean, (open: boolean) => void] {
  const store = useFoldStore();
  const isOpen = () => store.isOpen(scope, key);
  const open = useSyncExternalStore((listener) => store.subscribe(scope, key, listener), isOpen, isOpen);
  return [open, (next) => store.setOpen(scope, key, next)];
}
