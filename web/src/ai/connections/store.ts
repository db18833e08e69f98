// The AI connections of this device, kept in the window's local storage and normalised on every
// read and write.
import type { ProviderKind } from '../../bridge';
import { newUuid } from '../client/uuid';
import { isProviderKind, providerInfo } from './providers';

export const STORAGE_KEY = 'tessmarch.ai.connections.v1';
export const STORAGE_FAILED = 'ai.settings.storageFailed';
export const MAX_MODELS = 50;
export const CONTEXT_RANGE = { min: 1024, max: 2_000_000 } as const;
export const OUTPUT_RANGE = { min: 128, max: 262_144 } as const;
export const COST_MAX = 1000;

export type OutputBudgetMode = 'auto' | 'manual';

export interface AiConnection {
  id: string;
  label: string;
  kind: ProviderKind;
  baseUrl: string;
  model: string | null;
  models: string[];
  hasKey: boolean;
  contextTokens?: number;
  outputBudgetMode: OutputBudgetMode;
  maxOutputTokens?: number;
  costConfirmUsd?: number;
}

export interface ConnectionStore {
  connections: AiConnection[];
  defaultId: string | null;
}

export const EMPTY_STORE: ConnectionStore = Object.freeze({ connections: [], defaultId: null }) as ConnectionStore;

/** Strings only, trimmed, non-empty, distinct, at most 50, the current model always among them. */
export function normalizeModels(list: unknown, current?: string | null): string[] {
  const out: string[] = [];
  if (Array.isArray(list)) {
    for (const entry of list) {
      if (typeof entry !== 'string') continue;
      const model = entry.trim();
      if (model === '' || out.includes(model)) continue;
      out.push(model);
      if (out.length === MAX_MODELS) break;
    }
  }
  const wanted = typeof current === 'string' ? current.trim() : '';
  if (wanted !== '' && !out.includes(wanted)) return [wanted, ...out].slice(0, MAX_MODELS);
  return out;
}

const finite = (v: unknown): v is number => typeof v === 'number' && Number.isFinite(v);
const clampFloor = (v: number, min: number, max: number) => Math.floor(Math.min(max, Math.max(min, v)));

export function clampContextTokens(v: unknown): number | undefined {
  return finite(v) ? clampFloor(v, CONTEXT_RANGE.min, CONTEXT_RANGE.max) : undefined;
}

export function clampOutputTokens(v: unknown): number | undefined {
  return finite(v) ? clampFloor(v, OUTPUT_RANGE.min, OUTPUT_RANGE.max) : undefined;
}

export function clampCost(v: unknown): number | undefined {
  return finite(v) && v >= 0 ? Math.min(COST_MAX, v) : undefined;
}

/** A stored record as a connection, or null when it has no id, address or known kind. */
export function normalizeConnection(raw: unknown): AiConnection | null {
  if (!raw || typeof raw !== 'object') return null;
  const r = raw as Record<string, unknown>;
  if (typeof r.id !== 'string' || r.id === '' || typeof r.baseUrl !== 'string' || !isProviderKind(r.kind)) return null;
  const model = typeof r.model === 'string' && r.model.trim() !== '' ? r.model.trim() : null;
  const connection: AiConnection = {
    id: r.id,
    label: typeof r.label === 'string' ? r.label : r.kind,
    kind: r.kind,
    baseUrl: r.baseUrl,
    model,
    models: normalizeModels(r.models, model),
    hasKey: r.hasKey === true,
    outputBudgetMode: r.outputBudgetMode === 'manual' ? 'manual' : 'auto',
  };
  const context = clampContextTokens(r.contextTokens);
  if (context !== undefined) connection.contextTokens = context;
  const output = clampOutputTokens(r.maxOutputTokens);
  if (output !== undefined) connection.maxOutputTokens = output;
  const cost = clampCost(r.costConfirmUsd);
  if (cost !== undefined) connection.costConfirmUsd = cost;
  return connection;
}

export function normalizeStore(raw: unknown): ConnectionStore {
  if (!raw || typeof raw !== 'object') return { connections: [], defaultId: null };
  const r = raw as Record<string, unknown>;
  const connections = (Array.isArray(r.connections) ? r.connections : [])
    .map(normalizeConnection)
    .filter((c): c is AiConnection => c !== null);
  const defaultId =
    typeof r.defaultId === 'string' && connections.some((c) => c.id === r.defaultId) ? r.defaultId : null;
  return { connections, defaultId };
}

function storage(): Storage | null {
  try {
    return typeof localStorage === 'undefined' ? null : localStorage;
  } catch {
    return null;
  }
}

export function loadConnections(): ConnectionStore {
  const text = storage()?.getItem(STORAGE_KEY);
  if (!text) return { connections: [], defaultId: null };
  try {
    return normalizeStore(JSON.parse(text));
  } catch {
    return { connections: [], defaultId: null };
  }
}

/** Writes exactly the record's fields; throws an error whose message is the storage failure key. */
export function saveConnections(store: ConnectionStore): ConnectionStore {
  const clean = normalizeStore(store);
  const target = storage();
  if (!target) throw new Error(STORAGE_FAILED);
  try {
    target.setItem(STORAGE_KEY, JSON.stringify(clean));
  } catch {
    throw new Error(STORAGE_FAILED);
  }
  notify(clean);
  return clean;
}

const listeners = new Set<(store: ConnectionStore) => void>();

function notify(store: ConnectionStore) {
  for (const listener of [...listeners]) listener(store);
}

/** Hears every save made in this window. */
export function subscribeConnections(listener: (store: ConnectionStore) => void): () => void {
  listeners.add(listener);
  return () => listeners.delete(listener);
}

export function defaultConnection(store: ConnectionStore): AiConnection | null {
  return store.connections.find((c) => c.id === store.defaultId) ?? store.connections[0] ?? null;
}

export function newConnection(kind: ProviderKind, label: string): AiConnection {
  return {
    id: newUuid(),
    label,
    kind,
    baseUrl: providerInfo(kind).defaultBaseUrl,
    model: null,
    models: [],
    hasKey: false,
    outputBudgetMode: 'auto',
  };
}

/** Sets a connection's current model (and list), optionally making it the default; saves. */
export function setCurrentModel(id: string, model: string, makeDefault: boolean, store = loadConnections()): ConnectionStore {
  const trimmed = model.trim();
  const connections = store.connections.map((c) =>
    c.id === id ? { ...c, model: trimmed === '' ? null : trimmed, models: normalizeModels(c.models, trimmed) } : c,
  );
  const exists = connections.some((c) => c.id === id);
  return saveConnections({ connections, defaultId: makeDefault && exists ? id : store.defaultId });
}

/** Replaces one connection in the store and saves. */
export function updateConnection(connection: AiConnection, store = loadConnections()): ConnectionStore {
  return saveConnections({
    ...store,
    connections: store.connections.map((c) => (c.id === connection.id ? connection : c)),
  });
}
