// The inspector's Advanced section: the card's route, its structural metadata for the
// commit-graph view, its display overrides on the story graph and the beat it reuses.
import { useCallback, useEffect, useState } from 'react';
import { useTranslation } from 'react-i18next';
import type { Board, Card } from '../../document';
import type { StoryCommand } from '../commands';
import { advancedView, idList, type AdvancedView, type GraphMetadata } from './advancedModel';

export interface AdvancedSectionProps {
  card: Card;
  board: Board;
  namespace: string;
  /** The node id the story uses for the card, explicit or implicit. */
  storyId: string | null;
  readOnly: boolean;
  /** Answers whether the document took the change. */
  run(command: StoryCommand): boolean;
}

interface FieldFormProps {
  label: string;
  initial: string;
  readOnly: boolean;
  onApply(value: string): void;
}

/** One text field applied on its own; it shows what the card now holds once the change is in. */
function FieldForm({ label, initial, readOnly, onApply }: FieldFormProps) {
  const { t } = useTranslation();
  const [value, setValue] = useState(initial);
  return (
    <form
      className="story-panel-row"
      aria-label={label}
      onSubmit={(e) => {
        e.preventDefault();
        onApply(value);
      }}
    >
      <label>
        <span>{label}</span>
        <input value={value} disabled={readOnly} onChange={(e) => setValue(e.target.value)} />
      </label>
      <button type="submit" className="tm-button" disabled={readOnly}>
        {t('storyPanels.inspector.apply')}
      </button>
    </form>
  );
}

function MetadataForm({ card, view, readOnly, run, onReload }: { card: Card; view: AdvancedView; readOnly: boolean; run: AdvancedSectionProps['run']; onReload(): void }) {
  const { t } = useTranslation();
  // The tags the fields were read from: the engine refuses the change when the card moved on.
  const [loaded] = useState(() => ({ tags: [...card.tags], metadata: view.metadata }));
  const [fields, setFields] = useState({ ...loaded.metadata, from: loaded.metadata.from.join('\n') });
  const dirty = (['id', 'label', 'merge'] as const).some((name) => fields[name] !== loaded.metadata[name]) || fields.from !== loaded.metadata.from.join('\n');
  const moved = card.tags.length !== loaded.tags.length || card.tags.some((tag, i) => tag !== loaded.tags[i]);
  // Untouched fields follow the card; typed ones wait for the writer to reload them.
  useEffect(() => {
    if (moved && !dirty) onReload();
  }, [moved, dirty, onReload]);
  const field = (name: 'id' | 'label' | 'merge', label: string) => (
    <label>
      <span>{label}</span>
      <input value={fields[name]} onChange={(e) => setFields({ ...fields, [name]: e.target.value })} />
    </label>
  );
  return (
    <form
      className="story-inspector-metadata"
      aria-label={t('storyPanels.advanced.metadata')}
      onSubmit={(e) => {
        e.preventDefault();
        const before = loaded.metadata;
        const patch: Partial<Omit<GraphMetadata, 'from'>> & { from?: string[] } = {};
        for (const name of ['id', 'label', 'merge'] as const) if (fields[name].trim() !== before[name]) patch[name] = fields[name];
        const from = idList(fields.from);
        if (from.join('\n') !== before.from.join('\n')) patch.from = from;
        if (Object.keys(patch).length === 0) return;
        if (run({ type: 'setGraphMetadata', id: card.id, patch, expectedTags: loaded.tags })) onReload();
      }}
    >
      <fieldset disabled={readOnly}>
        <legend>{t('storyPanels.advanced.metadata')}</legend>
        <p className="story-panel-note">{t('storyPanels.advanced.metadataNote')}</p>
        {field('id', t('storyPanels.inspector.storyId'))}
        {field('label', t('storyPanels.advanced.label'))}
        {field('merge', t('storyPanels.advanced.merge'))}
        <label>
          <span>{t('storyPanels.advanced.from')}</span>
          <textarea rows={2} value={fields.from} onChange={(e) => setFields({ ...fields, from: e.target.value })} />
        </label>
        <div className="story-panel-row">
          <button type="submit" className="tm-button">
            {t('storyPanels.inspector.apply')}
          </button>
          <button type="button" className="tm-button" onClick={onReload}>
            {t('storyPanels.advanced.reload')}
          </button>
        </div>
      </fieldset>
    </form>
  );
}

function CherryPickForm({ card, view, readOnly, run }: { card: Card; view: AdvancedView; readOnly: boolean; run: AdvancedSectionProps['run'] }) {
  const { t } = useTranslation();
  const [source, setSource] = useState(view.cherryPick);
  const [auto, setAuto] = useState(view.cherryPickAuto);
  return (
    <form
      aria-label={t('storyPanels.advanced.cherryPick')}
      onSubmit={(e) => {
        e.preventDefault();
        run({ type: 'setCherryPick', id: card.id, layout: auto ? 'auto' : 'manual', ...(source ? { sourceId: source } : {}) });
      }}
    >
      <fieldset disabled={readOnly}>
        <legend>{t('storyPanels.advanced.cherryPick')}</legend>
        <label>
          <span>{t('storyPanels.advanced.cherryPickSource')}</span>
          <select value={source} onChange={(e) => setSource(e.target.value)}>
            <option value="">{t('storyPanels.inspector.none')}</option>
            {view.cherryPickSources.map((s) => (
              <option key={s.cardId} value={s.cardId}>
                {s.title}
              </option>
            ))}
          </select>
        </label>
        <label className="story-panel-check">
          <input type="checkbox" checked={auto} onChange={(e) => setAuto(e.target.checked)} />
          <span>{t('storyPanels.advanced.cherryPickAuto')}</span>
        </label>
        <button type="submit" className="tm-button">
          {t('storyPanels.inspector.apply')}
        </button>
      </fieldset>
    </form>
  );
}

export function AdvancedSection({ card, board, namespace, storyId, readOnly, run }: AdvancedSectionProps) {
  const { t } = useTranslation();
  const view = advancedView(card, board, namespace);
  const [loads, setLoads] = useState(0);
  const reload = useCallback(() => setLoads((n) => n + 1), []);
  const override = (field: 'branch' | 'route' | 'rejoin', value: string, outcomeKey?: string) =>
    run({ type: 'setGraphOverride', id: card.id, field, value, ...(outcomeKey !== undefined ? { outcomeKey } : {}) });
  return (
    <div className="story-inspector-advanced">
      <p>
        {t('storyPanels.inspector.storyId')}: <code>{storyId ?? '—'}</code>
      </p>
      <FieldForm key={`route:${view.route}`} label={t('storyPanels.inspector.route')} initial={view.route} readOnly={readOnly} onApply={(value) => run({ type: 'setRoute', ids: [card.id], value })} />
      <MetadataForm key={loads} card={card} view={view} readOnly={readOnly} run={run} onReload={reload} />
      <fieldset className="story-inspector-graph" disabled={readOnly}>
        <legend>{t('storyPanels.advanced.graph')}</legend>
        <FieldForm key={`name:${view.routeName}`} label={t('storyPanels.advanced.routeName')} initial={view.routeName} readOnly={readOnly} onApply={(value) => override('route', value)} />
        {view.branches.map((branch) => (
          <FieldForm
            key={`branch:${branch.key}:${branch.name}`}
            label={t('storyPanels.advanced.branchName', { option: branch.text })}
            initial={branch.name}
            readOnly={readOnly}
            onApply={(value) => override('branch', value, branch.key)}
          />
        ))}
        {view.rejoinOptions.length > 0 ? (
          <label>
            <span>{t('storyPanels.advanced.rejoin')}</span>
            <select value={view.rejoin} onChange={(e) => override('rejoin', e.target.value)}>
              <option value="">{t('storyPanels.advanced.rejoinAuto')}</option>
              {view.rejoinOptions.map((option) => (
                <option key={option.id} value={option.id}>
                  {option.label}
                </option>
              ))}
            </select>
          </label>
        ) : null}
      </fieldset>
      <CherryPickForm key={`pick:${view.cherryPick}:${view.cherryPickAuto}`} card={card} view={view} readOnly={readOnly} run={run} />
      <p className="story-panel-note">{t('storyPanels.inspector.advancedNote')}</p>
    </div>
  );
}
