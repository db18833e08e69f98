// The connection and model a request panel uses: the default one at first, switchable in the
// panel. A batch model is only held for the panel; everything else is saved at once.
import { useEffect, useMemo, useState } from 'react';
import { isBatchModel } from './models';
import {
  defaultConnection,
  loadConnections,
  saveConnections,
  setCurrentModel,
  STORAGE_KEY,
  subscribeConnections,
  type AiConnection,
  type ConnectionStore,
} from './store';

function withInitial(store: ConnectionStore, initial?: AiConnection | null): ConnectionStore {
  if (!initial) return store;
  return { ...store, connections: store.connections.map((c) => (c.id === initial.id ? initial : c)) };
}

export function useConnectionPicker(initial?: AiConnection | null) {
  const [store, setStore] = useState<ConnectionStore>(() => withInitial(loadConnections(), initial));
  const [connectionId, setSelectedId] = useState<string | null>(
    () => initial?.id ?? defaultConnection(store)?.id ?? null,
  );
  const [transientModel, setTransientModel] = useState<string | null>(null);
  const [storageError, setStorageError] = useState(false);

  useEffect(() => {
    const stop = subscribeConnections((next) => setStore(next));
    // Another window of this device saved its connections.
    const onStorage = (event: StorageEvent) => {
      if (event.key === STORAGE_KEY) setStore(loadConnections());
    };
    window.addEventListener('storage', onStorage);
    return () => {
      stop();
      window.removeEventListener('storage', onStorage);
    };
  }, []);

  const stored = store.connections.find((c) => c.id === connectionId) ?? defaultConnection(store);
  const connection = useMemo(
    () => (stored && transientModel !== null ? { ...stored, model: transientModel } : stored ?? null),
    [stored, transientModel],
  );

  const attempt = (save: () => ConnectionStore) => {
    try {
      setStore(save());
      setStorageError(false);
    } catch {
      setStorageError(true);
    }
  };

  const setConnectionId = (id: string) => {
    setTransientModel(null);
    setSelectedId(id);
  };

  const setModel = (model: string) => {
    if (!stored) return;
    if (isBatchModel(stored.kind, model)) {
      setTransientModel(model.trim());
      return;
    }
    setTransientModel(null);
    attempt(() => setCurrentModel(stored.id, model, false, store));
  };

  const setOutputTokens = (value: number | null) => {
    if (!stored) return;
    const next: AiConnection =
      value === null ? { ...stored, outputBudgetMode: 'auto' } : { ...stored, outputBudgetMode: 'manual', maxOutputTokens: value };
    attempt(() => saveConnections({ ...store, connections: store.connections.map((c) => (c.id === stored.id ? next : c)) }));
  };

  return { store, connectionId: stored?.id ?? null, connection, setConnectionId, setModel, setOutputTokens, storageError };
}
