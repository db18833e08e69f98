// One map store per open document of the window, reached by the map's components through a context.
import { createContext, useContext, useEffect, useMemo, useRef, useState, useSyncExternalStore, type ReactNode } from 'react';
import { useStore } from 'zustand';
import type { DocumentSession } from '../../document-state';
import { handleDocumentKey } from '../../document-handle/handles';
import type { MapBoard } from '../model/walk';
import { installStoryMapHooks } from './hooks';
import { NEEDS_WORKSPACE } from './messages';
import { StoryMapStore, type StoryMapState } from './storyMapStore';

interface StoryMapContextValue {
  store: StoryMapStore | null;
  /** The map view was shown: documents that load only on demand load now. */
  mapViewOpened(): void;
}

const StoryMapContext = createContext<StoryMapContextValue | null>(null);

function carriesCopySource(boards: readonly MapBoard[]): boolean {
  return boards.some((board) => !!board.mapCopySource);
}

export function StoryMapProvider({ session, children }: { session: DocumentSession; children: ReactNode }) {
  const handle = useStore(session.store, (s) => s.documentHandle);
  const boards = useStore(session.store, (s) => s.boards) as readonly MapBoard[];
  const key = handleDocumentKey(handle);
  const [viewOpened, setViewOpened] = useState(false);
  const wanted = !!handle && (handle.kind === 'path' || viewOpened || carriesCopySource(boards));
  const [store, setStore] = useState<StoryMapStore | null>(null);
  const sessionRef = useRef(session);
  sessionRef.current = session;

  useEffect(() => installStoryMapHooks(), []);
  useEffect(() => setViewOpened(false), [key]);

  useEffect(() => {
    if (!wanted || !handle) return;
    const created = new StoryMapStore({
      handle,
      boards: () => sessionRef.current.getState().boards,
      readOnly: () => sessionRef.current.getState().readOnly,
    });
    setStore(created);
    void created.load();
    return () => {
      setStore((now) => (now === created ? null : now));
      void created.close();
    };
    // One store per document key; a new handle object for the same document keeps it.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [key, wanted]);

  useEffect(() => {
    if (store) store.followBoards(boards);
  }, [store, boards]);

  const value = useMemo<StoryMapContextValue>(() => ({ store, mapViewOpened: () => setViewOpened(true) }), [store]);
  return <StoryMapContext.Provider value={value}>{children}</StoryMapContext.Provider>;
}

/** The document's map store; fails outside a document window. */
export function useStoryMapStore(): StoryMapStore | null {
  const value = useContext(StoryMapContext);
  if (!value) throw new Error(NEEDS_WORKSPACE);
  return value.store;
}

/** As useStoryMapStore, for the window's own frame, which also renders without a document. */
export function useOptionalStoryMapStore(): StoryMapStore | null {
  return useContext(StoryMapContext)?.store ?? null;
}

export function useStoryMapViewOpened(): () => void {
  const value = useContext(StoryMapContext);
  return value?.mapViewOpened ?? (() => undefined);
}

const EMPTY = { getState: () => null, subscribe: () => () => undefined };

export function useStoryMapState(store: StoryMapStore | null): StoryMapState | null {
  const source = store ?? EMPTY;
  return useSyncExternalStore(
    (listener) => source.subscribe(listener),
    () => source.getState(),
  );
}
