// The connection editor's rules, without React: field changes, the test's guard, and the save
// with its key handling. Keys are stored before the list and removed again when the list fails,
// so a stored state is never lost and no key is left without its connection.
import type { ProviderKind } from '../../bridge';
import { deleteApiKey, hasApiKey, storeApiKey } from '../client/commands';
import { newUuid } from '../client/uuid';
import { addModel } from './models';
import { isLocalKind, providerInfo } from './providers';
import { saveConnections, type AiConnection, type ConnectionStore } from './store';

export interface EditorDraft {
  /** The connection as last saved; null for one not saved yet. */
  saved: AiConnection | null;
  connection: AiConnection;
  typedKey: string;
  typedModel: string;
}

export function changeKind(draft: EditorDraft, kind: ProviderKind): EditorDraft {
  const local = isLocalKind(kind);
  return {
    ...draft,
    connection: {
      ...draft.connection,
      kind,
      baseUrl: providerInfo(kind).defaultBaseUrl,
      model: null,
      models: [],
      hasKey: local ? false : draft.connection.hasKey,
    },
    typedKey: local ? '' : draft.typedKey,
  };
}

export function editBaseUrl(draft: EditorDraft, baseUrl: string): EditorDraft {
  return { ...draft, connection: { ...draft.connection, baseUrl, hasKey: false } };
}

export function endpointChanged(draft: EditorDraft): boolean {
  const { saved, connection } = draft;
  return saved !== null && (saved.kind !== connection.kind || saved.baseUrl !== connection.baseUrl.trim());
}

/** A saved cloud connection moved to another endpoint needs its key typed again. */
export function needsNewKey(draft: EditorDraft): boolean {
  return !isLocalKind(draft.connection.kind) && endpointChanged(draft) && draft.typedKey.trim() === '';
}

export function isValidBaseUrl(text: string): boolean {
  const raw = text.trim();
  let url: URL;
  try {
    url = new URL(raw);
  } catch {
    return false;
  }
  if (url.protocol !== 'http:' && url.protocol !== 'https:') return false;
  if (url.username !== '' || url.password !== '') return false;
  return url.search === '' && url.hash === '' && !raw.includes('?') && !raw.includes('#');
}

export type SaveResult =
  | { ok: true; store: ConnectionStore; connection: AiConnection }
  | { ok: false; message: string; values?: Record<string, unknown> };

export async function saveEditedConnection(draft: EditorDraft, store: ConnectionStore): Promise<SaveResult> {
  const added = addModel(draft.connection, draft.typedModel);
  if (!added.ok) return { ok: false, message: 'settings.ai.modelsLimit', values: { count: added.limit } };
  const baseUrl = draft.connection.baseUrl.trim();
  if (!isValidBaseUrl(baseUrl)) return { ok: false, message: 'ai.settings.invalidUrl' };
  if (needsNewKey(draft)) return { ok: false, message: 'ai.settings.newKeyRequired' };

  const oldId = draft.connection.id;
  const id = endpointChanged(draft) ? newUuid() : oldId;
  const cloud = !isLocalKind(draft.connection.kind);
  const key = draft.typedKey.trim();
  let storedNewKey = false;
  let listSaved = false;
  try {
    if (cloud && key !== '') {
      await storeApiKey(id, key);
      storedNewKey = id !== oldId || draft.saved === null;
    }
    const hasKey = cloud ? await hasApiKey(id) : false;
    const connection: AiConnection = { ...draft.connection, id, baseUrl, model: added.model, models: added.models, hasKey };
    const present = store.connections.some((c) => c.id === oldId);
    const connections = present
      ? store.connections.map((c) => (c.id === oldId ? connection : c))
      : [...store.connections, connection];
    const wasDefault = store.defaultId === null || store.defaultId === oldId;
    const next = saveConnections({ connections, defaultId: wasDefault ? id : store.defaultId });
    listSaved = true;
    if (id !== oldId) await deleteApiKey(oldId);
    return { ok: true, store: next, connection: next.connections.find((c) => c.id === id) ?? connection };
  } catch {
    if (storedNewKey && !listSaved) await deleteApiKey(id).catch(() => undefined);
    return { ok: false, message: 'ai.settings.keyFailed' };
  }
}

/** Removes the stored key first, then the connection from the list. */
export async function removeConnection(store: ConnectionStore, id: string): Promise<ConnectionStore> {
  await deleteApiKey(id);
  return saveConnections({
    connections: store.connections.filter((c) => c.id !== id),
    defaultId: store.defaultId === id ? null : store.defaultId,
  });
}
