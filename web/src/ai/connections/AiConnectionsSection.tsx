// The connection list of Settings → AI Assist and its editor.
import { useEffect, useRef, useState } from 'react';
import { hasApiKey } from '../client/commands';
import type { Translate } from '../client/errors';
import { ConnectionEditor } from './ConnectionEditor';
import './aiSettings.css';
import { registerAiCommit } from './commitRegistry';
import { removeConnection, saveEditedConnection, type EditorDraft } from './editor';
import { providerNameKey } from './providers';
import { loadConnections, newConnection, saveConnections, type ConnectionStore } from './store';

function hasPendingEdits(draft: EditorDraft): boolean {
  if (draft.typedKey.trim() !== '' || draft.typedModel.trim() !== '') return true;
  return draft.saved === null || JSON.stringify(draft.saved) !== JSON.stringify(draft.connection);
}

export function AiConnectionsSection({ t }: { t: Translate }) {
  const [store, setStore] = useState<ConnectionStore>(() => loadConnections());
  const [editing, setEditing] = useState<EditorDraft | null>(null);
  const [listError, setListError] = useState<string | null>(null);
  const [editorMessage, setEditorMessage] = useState<string | null>(null);
  const [saving, setSaving] = useState(false);
  const latest = useRef({ store, editing });
  latest.current = { store, editing };

  // The keyring is the truth about keys; the stored flag only mirrors it.
  useEffect(() => {
    let live = true;
    const initial = loadConnections();
    void Promise.all(initial.connections.map((c) => hasApiKey(c.id).then((has) => [c.id, has] as const))).then(
      (answers) => {
        if (!live) return;
        const found = new Map(answers);
        setStore((s) => ({ ...s, connections: s.connections.map((c) => (found.has(c.id) ? { ...c, hasKey: found.get(c.id)! } : c)) }));
      },
      () => live && setListError(t('ai.settings.keyFailed')),
    );
    return () => {
      live = false;
    };
    // Asked once per opening of the dialog.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, []);

  const save = async (draft: EditorDraft): Promise<boolean> => {
    setSaving(true);
    const result = await saveEditedConnection(draft, latest.current.store);
    setSaving(false);
    if (!result.ok) {
      setEditorMessage(t(result.message, result.values));
      return false;
    }
    setStore(result.store);
    setEditing(null);
    setEditorMessage(null);
    return true;
  };

  useEffect(
    () =>
      registerAiCommit(async () => {
        const draft = latest.current.editing;
        if (!draft || !hasPendingEdits(draft)) return true;
        return save(draft);
      }),
    // `save` reads everything through `latest`.
    // eslint-disable-next-line react-hooks/exhaustive-deps
    [],
  );

  const keep = (next: ConnectionStore) => {
    try {
      setStore(saveConnections(next));
      setListError(null);
    } catch (error) {
      setListError(t(error instanceof Error ? error.message : 'ai.settings.storageFailed'));
    }
  };

  const remove = async (id: string) => {
    try {
      setStore(await removeConnection(store, id));
      setListError(null);
      if (editing?.connection.id === id) setEditing(null);
    } catch {
      setListError(t('ai.settings.keyFailed'));
    }
  };

  const defaultId = store.defaultId ?? store.connections[0]?.id ?? null;

  return (
    <div className="ai-connections">
      <p className="settings-muted">{t('settings.ai.connectionsHint')}</p>
      <p className="settings-muted">{t('settings.ai.localFirstHint')}</p>
      {listError && <p role="alert">{listError}</p>}
      {store.connections.length === 0 ? (
        <p className="settings-muted">{t('settings.ai.noConnections')}</p>
      ) : (
        <ul className="ai-connection-list" aria-label={t('settings.ai.connectionsTitle')}>
          {store.connections.map((c) => (
            <li key={c.id} data-connection={c.id}>
              <span className="ai-connection-label">{c.label}</span>{' '}
              <span className="settings-muted">
                {t(providerNameKey(c.kind))}
                {c.model ? ` · ${c.model}` : ''}
                {c.models.length > 1 ? ` · ${t('settings.ai.moreModels', { count: c.models.length - 1 })}` : ''}
              </span>
              {c.id === defaultId && <span className="settings-badge">{t('settings.ai.isDefault')}</span>}
              {c.id !== defaultId && (
                <button type="button" className="tm-button" onClick={() => keep({ ...store, defaultId: c.id })}>
                  {t('settings.ai.makeDefault')}
                </button>
              )}
              <button
                type="button"
                className="tm-button"
                onClick={() => {
                  setEditorMessage(null);
                  setEditing({ saved: c, connection: c, typedKey: '', typedModel: '' });
                }}
              >
                {t('settings.ai.edit')}
              </button>
              <button type="button" className="tm-button" onClick={() => void remove(c.id)}>
                {t('settings.ai.remove')}
              </button>
            </li>
          ))}
        </ul>
      )}
      {editing ? (
        <ConnectionEditor
          key={editing.saved?.id ?? 'new'}
          t={t}
          draft={editing}
          onChange={setEditing}
          onSave={() => void save(editing)}
          onCancel={() => {
            setEditing(null);
            setEditorMessage(null);
          }}
          onKeyRemoved={(id) => {
            const next = { ...store, connections: store.connections.map((c) => (c.id === id ? { ...c, hasKey: false } : c)) };
            keep(next);
          }}
          saving={saving}
          message={editorMessage}
        />
      ) : (
        <button
          type="button"
          className="tm-button"
          onClick={() => {
            setEditorMessage(null);
            setEditing({ saved: null, connection: newConnection('ollama', t(providerNameKey('ollama'))), typedKey: '', typedModel: '' });
          }}
        >
          {t('settings.ai.addConnection')}
        </button>
      )}
    </div>
  );
}
