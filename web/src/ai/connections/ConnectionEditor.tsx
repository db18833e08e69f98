// The editor of one AI connection: provider, name, address, key, models, limits and the test.
import { useEffect, useId, useRef, useState } from 'react';
import type { ProbeResult, ProviderKind } from '../../bridge';
import { deleteApiKey, probeConnection } from '../client/commands';
import { aiErrorText, type Translate } from '../client/errors';
import { changeKind, editBaseUrl, needsNewKey, type EditorDraft } from './editor';
import { addModel, isBatchModel, removeModel, renameModel } from './models';
import { PROVIDERS, providerInfo, providerNameKey } from './providers';
import { clampCost, CONTEXT_RANGE, COST_MAX, OUTPUT_RANGE, type AiConnection } from './store';

export interface ConnectionEditorProps {
  t: Translate;
  draft: EditorDraft;
  onChange: (draft: EditorDraft) => void;
  onSave: () => void;
  onCancel: () => void;
  /** The stored connection lost its key (the key was removed). */
  onKeyRemoved: (id: string) => void;
  saving: boolean;
  message: string | null;
}

type TestState =
  | { status: 'idle' }
  | { status: 'testing' }
  | { status: 'done'; text: string; models: string[] };

const endpoint = (c: Pick<AiConnection, 'id' | 'kind' | 'baseUrl'>) => `${c.id}\n${c.kind}\n${c.baseUrl.trim()}`;

/** A number field's entry: ignored below the minimum or when not finite, capped at the maximum. */
function rangedEntry(text: string, min: number, max: number): number | undefined {
  const n = Number(text);
  if (text.trim() === '' || !Number.isFinite(n) || n < min) return undefined;
  return Math.floor(Math.min(max, n));
}

export function ConnectionEditor({ t, draft, onChange, onSave, onCancel, onKeyRemoved, saving, message }: ConnectionEditorProps) {
  const id = useId();
  const c = draft.connection;
  const info = providerInfo(c.kind);
  const cloud = !info.local;
  const [test, setTest] = useState<TestState>({ status: 'idle' });
  const [suggestions, setSuggestions] = useState<string[]>([]);
  const [renaming, setRenaming] = useState<{ model: string; text: string } | null>(null);
  const [modelMessage, setModelMessage] = useState<string | null>(null);
  const latest = useRef(draft);
  latest.current = draft;
  const testSeq = useRef(0);

  // An edit of the endpoint drops a test result made for the old one.
  const currentEndpoint = endpoint(c);
  useEffect(() => {
    testSeq.current += 1;
    setTest({ status: 'idle' });
  }, [currentEndpoint]);

  const set = (patch: Partial<AiConnection>) => onChange({ ...draft, connection: { ...c, ...patch } });

  const runTest = async () => {
    setModelMessage(null);
    if (needsNewKey(draft)) {
      setTest({ status: 'done', text: t('ai.settings.newKeyRequired'), models: [] });
      return;
    }
    const seq = ++testSeq.current;
    const madeFor = endpoint(c);
    setTest({ status: 'testing' });
    let outcome: TestState;
    try {
      const probe: ProbeResult = await probeConnection({ ...c, baseUrl: c.baseUrl.trim() }, draft.typedKey.trim() || null);
      outcome =
        probe.models.length === 0
          ? { status: 'done', text: t('settings.ai.reachableEmpty'), models: [] }
          : { status: 'done', text: t('settings.ai.reachable', { count: probe.modelCount }), models: probe.models };
    } catch (error) {
      outcome = { status: 'done', text: aiErrorText(t, error as { code: never }, c), models: [] };
    }
    if (seq !== testSeq.current || madeFor !== endpoint(latest.current.connection)) return;
    setTest(outcome);
    if (outcome.status === 'done' && outcome.models.length > 0) setSuggestions(outcome.models);
  };

  const onAddModel = () => {
    const added = addModel(c, draft.typedModel);
    if (!added.ok) {
      setModelMessage(t('settings.ai.modelsLimit', { count: added.limit }));
      return;
    }
    setModelMessage(null);
    onChange({ ...draft, typedModel: '', connection: { ...c, model: added.model, models: added.models } });
  };

  const removeKey = async () => {
    try {
      await deleteApiKey(c.id);
      onKeyRemoved(c.id);
      onChange({ ...draft, connection: { ...c, hasKey: false }, saved: draft.saved && { ...draft.saved, hasKey: false } });
    } catch {
      setModelMessage(t('ai.settings.keyFailed'));
    }
  };

  const listed = test.status === 'done' && test.models.length > 0 ? test.models : null;
  const field = (name: string) => `${id}-${name}`;

  return (
    <div className="ai-editor" role="group" aria-label={c.label || t('settings.ai.connectionNamePlaceholder')}>
      <div className="ai-field">
        <label htmlFor={field('kind')}>{t('settings.ai.provider')}</label>
        <select
          id={field('kind')}
          value={c.kind}
          onChange={(e) => {
            setSuggestions([]);
            onChange(changeKind(draft, e.currentTarget.value as ProviderKind));
          }}
        >
          {(['local', 'cloud'] as const).map((group) => (
            <optgroup key={group} label={t(`settings.ai.groups.${group}`)}>
              {PROVIDERS.filter((p) => p.local === (group === 'local')).map((p) => (
                <option key={p.kind} value={p.kind}>
                  {t(providerNameKey(p.kind))}
                </option>
              ))}
            </optgroup>
          ))}
        </select>
        <p className="settings-muted">
          {t(`settings.ai.support.${info.support}`)}
          {info.support === 'compatible' ? ` — ${t('settings.ai.supportCompatibleHint')}` : ''}
        </p>
      </div>
      <div className="ai-field">
        <label htmlFor={field('name')}>{t('settings.ai.connectionName')}</label>
        <input
          id={field('name')}
          type="text"
          value={c.label}
          placeholder={t('settings.ai.connectionNamePlaceholder')}
          onChange={(e) => set({ label: e.currentTarget.value })}
        />
      </div>
      <div className="ai-field">
        <label htmlFor={field('url')}>{t('settings.ai.baseUrl')}</label>
        <input
          id={field('url')}
          type="url"
          value={c.baseUrl}
          placeholder="https://api.example.com/v1"
          spellCheck={false}
          onChange={(e) => onChange(editBaseUrl(draft, e.currentTarget.value))}
        />
      </div>
      {cloud && (
        <div className="ai-field">
          <label htmlFor={field('key')}>{t('settings.ai.apiKey')}</label>
          <input
            id={field('key')}
            type="password"
            autoComplete="off"
            spellCheck={false}
            value={draft.typedKey}
            placeholder={t('settings.ai.apiKeyPlaceholder')}
            onChange={(e) => onChange({ ...draft, typedKey: e.currentTarget.value })}
          />
          {c.hasKey && (
            <p className="settings-muted">
              {t('settings.ai.apiKeyStored')}{' '}
              <button type="button" className="tm-button" onClick={() => void removeKey()}>
                {t('settings.ai.apiKeyRemove')}
              </button>
            </p>
          )}
        </div>
      )}
      <div className="ai-field">
        <label htmlFor={field('model')}>{t('settings.ai.models')}</label>
        <div className="ai-inline">
          <input
            id={field('model')}
            type="text"
            list={field('suggestions')}
            value={draft.typedModel}
            placeholder={t('settings.ai.modelPlaceholder')}
            onChange={(e) => onChange({ ...draft, typedModel: e.currentTarget.value })}
            onKeyDown={(e) => {
              if (e.key !== 'Enter') return;
              e.preventDefault();
              onAddModel();
            }}
          />
          <datalist id={field('suggestions')}>
            {suggestions.map((m) => (
              <option key={m} value={m} />
            ))}
          </datalist>
          <button type="button" className="tm-button" onClick={onAddModel}>
            {t('settings.ai.addModel')}
          </button>
        </div>
        <p className="settings-muted">{t('settings.ai.modelHint')}</p>
        <p className="settings-muted">{t('settings.ai.modelsHint')}</p>
        {isBatchModel(c.kind, draft.typedModel) && <p className="settings-muted">{t('settings.ai.modelBatch')}</p>}
        {modelMessage && <p role="alert">{modelMessage}</p>}
        {c.models.length === 0 ? (
          <p className="settings-muted">{t('settings.ai.noModels')}</p>
        ) : (
          <ul className="ai-models" aria-label={t('settings.ai.models')}>
            {c.models.map((m) => (
              <li key={m} data-model={m}>
                {renaming?.model === m ? (
                  <>
                    <input
                      type="text"
                      aria-label={t('settings.ai.edit')}
                      value={renaming.text}
                      autoFocus
                      onChange={(e) => setRenaming({ model: m, text: e.currentTarget.value })}
                      onKeyDown={(e) => {
                        if (e.key === 'Enter') {
                          e.preventDefault();
                          set(renameModel(c, m, renaming.text));
                          setRenaming(null);
                        } else if (e.key === 'Escape') {
                          e.preventDefault();
                          e.stopPropagation();
                          setRenaming(null);
                        }
                      }}
                    />
                    <button
                      type="button"
                      className="tm-button"
                      onClick={() => {
                        set(renameModel(c, m, renaming.text));
                        setRenaming(null);
                      }}
                    >
                      {t('settings.ai.saveModel')}
                    </button>
                    <button type="button" className="tm-button" onClick={() => setRenaming(null)}>
                      {t('settings.ai.cancel')}
                    </button>
                  </>
                ) : (
                  <>
                    <span className="ai-model-name">{m}</span>
                    {c.model === m ? (
                      <span className="settings-badge">{t('settings.ai.currentModel')}</span>
                    ) : (
                      <button type="button" className="tm-button" onClick={() => set({ model: m })}>
                        {t('settings.ai.useModel')}
                      </button>
                    )}
                    {isBatchModel(c.kind, m) ? (
                      <span className="settings-badge" title={t('settings.ai.modelBatch')}>
                        {t('settings.ai.batchBadge')}
                      </span>
                    ) : listed && !listed.includes(m) ? (
                      <span className="settings-badge">{t('settings.ai.modelNotListed')}</span>
                    ) : null}
                    <button type="button" className="tm-button" onClick={() => setRenaming({ model: m, text: m })}>
                      {t('settings.ai.edit')}
                    </button>
                    <button type="button" className="tm-button" onClick={() => set(removeModel(c, m))}>
                      {t('settings.ai.remove')}
                    </button>
                  </>
                )}
              </li>
            ))}
          </ul>
        )}
      </div>
      <details className="ai-limits">
        <summary>{t('ai.settings.limits')}</summary>
        <div className="ai-field">
          <label htmlFor={field('context')}>{t('ai.settings.contextTokens')}</label>
          <input
            id={field('context')}
            type="number"
            min={CONTEXT_RANGE.min}
            max={CONTEXT_RANGE.max}
            step={1024}
            defaultValue={c.contextTokens ?? 8192}
            onChange={(e) => {
              const v = rangedEntry(e.currentTarget.value, CONTEXT_RANGE.min, CONTEXT_RANGE.max);
              if (v !== undefined) set({ contextTokens: v });
            }}
          />
          <p className="settings-muted">{t('ai.settings.contextHint')}</p>
        </div>
        <label className="settings-check">
          <input
            type="checkbox"
            checked={c.outputBudgetMode === 'auto'}
            onChange={(e) => set({ outputBudgetMode: e.currentTarget.checked ? 'auto' : 'manual' })}
          />
          <span>{t('ai.progress.automatic')}</span>
        </label>
        <p className="settings-muted">{t('ai.progress.automaticHint')}</p>
        {c.outputBudgetMode === 'manual' && (
          <div className="ai-field">
            <label htmlFor={field('output')}>{t('ai.settings.outputTokens')}</label>
            <input
              id={field('output')}
              type="number"
              min={OUTPUT_RANGE.min}
              max={OUTPUT_RANGE.max}
              step={128}
              defaultValue={c.maxOutputTokens ?? 2048}
              onChange={(e) => {
                const v = rangedEntry(e.currentTarget.value, OUTPUT_RANGE.min, OUTPUT_RANGE.max);
                if (v !== undefined) set({ maxOutputTokens: v });
              }}
            />
          </div>
        )}
        {cloud && (
          <div className="ai-field">
            <label htmlFor={field('cost')}>{t('ai.settings.costConfirm')}</label>
            <input
              id={field('cost')}
              type="number"
              min={0}
              max={COST_MAX}
              step={0.1}
              defaultValue={c.costConfirmUsd ?? 0.5}
              onChange={(e) => {
                const text = e.currentTarget.value;
                const v = text.trim() === '' ? undefined : clampCost(Number(text));
                if (v !== undefined) set({ costConfirmUsd: v });
              }}
            />
            <p className="settings-muted">{t('ai.settings.costConfirmHint')}</p>
          </div>
        )}
      </details>
      <div className="ai-inline">
        <button type="button" className="tm-button" disabled={c.baseUrl.trim() === '' || test.status === 'testing'} onClick={() => void runTest()}>
          {test.status === 'testing' ? t('settings.ai.testing') : t('settings.ai.testConnection')}
        </button>
        {test.status === 'done' && (
          <span className="ai-test-result" role="status">
            {test.text}
          </span>
        )}
      </div>
      {message && <p role="alert">{message}</p>}
      <div className="ai-inline">
        <button
          type="button"
          className="tm-button tm-button-primary"
          disabled={saving || c.baseUrl.trim() === '' || c.label.trim() === ''}
          onClick={onSave}
        >
          {t('settings.ai.saveConnection')}
        </button>
        <button type="button" className="tm-button" onClick={onCancel}>
          {t('settings.ai.cancel')}
        </button>
      </div>
    </div>
  );
}
