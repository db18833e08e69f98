// Model lists of a connection: renaming, the choices across connections and batch models.
import { MAX_MODELS, normalizeModels, type AiConnection, type ConnectionStore } from './store';

export function isBatchModel(kind: string, model: string | null | undefined): boolean {
  return kind === 'openrouter' && typeof model === 'string' && model.trim().endsWith(':batch');
}

export function renameModel(
  connection: Pick<AiConnection, 'model' | 'models'>,
  oldId: string,
  newId: string,
): { model: string | null; models: string[] } {
  const next = newId.trim();
  if (next === '' || next === oldId) return { model: connection.model, models: connection.models };
  const model = connection.model === oldId ? next : connection.model;
  const models = normalizeModels(
    connection.models.map((m) => (m === oldId ? next : m)),
    model,
  );
  return { model, models };
}

export interface ModelChoice {
  connection: AiConnection;
  model: string;
  current: boolean;
}

export function allModelChoices(store: ConnectionStore): ModelChoice[] {
  const fallback = store.connections.find((c) => c.id === store.defaultId) ?? store.connections[0];
  return store.connections.flatMap((connection) =>
    normalizeModels(connection.models, connection.model).map((model) => ({
      connection,
      model,
      current: connection === fallback && connection.model === model,
    })),
  );
}

export type AddModelOutcome = { ok: true; model: string | null; models: string[] } | { ok: false; limit: number };

/** Appends a typed model (when new); it becomes current when there is none. */
export function addModel(connection: Pick<AiConnection, 'model' | 'models'>, typed: string): AddModelOutcome {
  const model = typed.trim();
  if (model === '') return { ok: true, model: connection.model, models: connection.models };
  if (connection.models.includes(model)) return { ok: true, model: connection.model ?? model, models: connection.models };
  if (connection.models.length >= MAX_MODELS) return { ok: false, limit: MAX_MODELS };
  return { ok: true, model: connection.model ?? model, models: [...connection.models, model] };
}

export function removeModel(connection: Pick<AiConnection, 'model' | 'models'>, model: string): { model: string | null; models: string[] } {
  const models = connection.models.filter((m) => m !== model);
  const current = connection.model === model ? (models[0] ?? null) : connection.model;
  return { model: current, models };
}
