// A story proposal request of the AI panel: the instruction, the run, the editable proposal and its
// review. The document changes only through Apply, as one undo step.
import { useId, useMemo, useState } from 'react';
import { useTranslation } from 'react-i18next';
import type { DocumentWindowState } from '../../document-state/state';
import { openSettings } from '../../settings/SettingsHost';
import { storyDocumentReducer } from '../../story-map/commands';
import { documentPath } from '../../story-map/commands/work';
import { RecentInstructions } from '../prompts/RecentInstructions';
import { rememberRecent } from '../prompts/recentStore';
import { applyActions, type DocumentDispatch } from '../apply/applyActions';
import { isLargeDocument } from '../apply/storyChecks';
import { costThreshold, estimateCost } from '../budget/cost';
import { prepareRequest } from '../budget/prepare';
import type { RequestSnapshot } from '../budget/snapshot';
import { useCostGate } from '../budget/useCostGate';
import { aiErrorText } from '../client/errors';
import { ProgressPanel } from '../client/ProgressPanel';
import { isBatchModelOf, useGeneration } from '../client/useGeneration';
import { loadConnections } from '../connections/store';
import { useConnectionPicker } from '../connections/useConnectionPicker';
import { ContextChips } from '../context/ContextChips';
import { StoryContextIndex } from '../context/storyIndex';
import type { AiOperation } from '../operations/types';
import { styleGuideOf } from '../operations/sourceHelpers';
import type { RequestOwner } from '../workspace/requests';
import { useRequestSources } from '../workspace/useRequestSources';
import { computeStoryChange } from './computeStoryChange';
import { storyPendingIds } from './mapLayoutHooks';
import { parseStoryProposal } from './parseStoryProposal';
import { StoryChangeReview, cardTitleIn } from './StoryChangeReview';
import { storyErrorText } from './storyErrorText';
import { buildStoryMessages, storySources } from './storyMessages';
import type { StoryChange } from './storyTypes';

export interface StoryProposalPanelProps {
  owner: RequestOwner;
  live: DocumentWindowState;
  liveRef: { current: DocumentWindowState };
  dispatch: DocumentDispatch;
  hidden: boolean;
  notify: (text: string) => void;
  onHide: () => void;
  writeClipboard?: (text: string) => Promise<void>;
}

const sameDocument = (a: DocumentWindowState, b: DocumentWindowState) =>
  a.boards === b.boards && a.settings === b.settings && a.documentHandle === b.documentHandle;

export function StoryProposalPanel(props: StoryProposalPanelProps) {
  const { owner, live } = props;
  const request = owner.request;
  const task = request.storyTask!;
  const { t } = useTranslation();
  const id = useId();
  const [baseline] = useState(() => owner.baseline ?? props.liveRef.current);
  const [prefilled] = useState(() => request.instruction ?? t(`ai.structural.${task.intent}Hint`));
  const [instruction, setInstruction] = useState(owner.draft?.instruction ?? prefilled);
  const family = `story.${task.intent}`;
  const [source, setSource] = useState(request.storySource ?? '');
  const [reviewed, setReviewed] = useState(false);
  const [applyError, setApplyError] = useState<string | null>(null);
  const [sent, setSent] = useState<RequestSnapshot | null>(null);
  const generation = useGeneration(owner.id);
  const picker = useConnectionPicker(owner.connection ?? (owner.draft?.connectionId ? (loadConnections().connections.find((c) => c.id === owner.draft!.connectionId) ?? null) : null));
  const { confirmCost, gate } = useCostGate();
  const settings = baseline.settings;
  const styleGuide = styleGuideOf(settings);
  const index = useMemo(() => new StoryContextIndex(baseline.boards, request.boardIndex, settings), [baseline.boards, request.boardIndex, settings]);

  const operation = useMemo<AiOperation>(() => {
    const built = storySources(task, index, t, request.contextText ?? null, styleGuide, (cardId) => {
      const title = cardTitleIn(baseline.boards, cardId);
      return title === cardId ? null : title;
    });
    return {
      id: 'edit_cards',
      resolveDefaults: () => built.required,
      resolveOptional: () => built.optional,
      buildMessages: (sources, scope) => buildStoryMessages(task, scope.instruction, sources, styleGuide),
      parseResult: () => ({ kind: 'structural_diff' }),
    };
  }, [task, index, t, request.contextText, styleGuide, baseline.boards]);
  const scope = useMemo(() => ({ kind: request.scopeKind, cardId: task.anchorId, cardIds: task.cardIds, instruction: instruction.trim() }), [request.scopeKind, task, instruction]);
  const sources = useRequestSources(operation, scope, index, settings, picker.connection);

  const computed = useMemo((): { change: StoryChange<DocumentWindowState> } | { error: string } | null => {
    if (source.trim() === '') return null;
    try {
      const proposal = parseStoryProposal(source, task);
      return { change: computeStoryChange(baseline, task, proposal, storyDocumentReducer, (created) => storyPendingIds(task, created, request.storyLayout)) };
    } catch (error) {
      return { error: storyErrorText((k, v) => t(k, v), error) };
    }
  }, [source, task, baseline, t, request.storyLayout]);
  const change = computed && 'change' in computed ? computed.change : null;

  const stale = !sameDocument(baseline, live);
  const editable = !live.readOnly && !live.fileConflict;
  const large = isLargeDocument(live.boards);
  const batch = !!picker.connection && isBatchModelOf(picker.connection);
  const canGenerate = !!picker.connection?.model && !large && !batch && !generation.busy && !generation.blocked && instruction.trim() !== '';
  const canApply = !!change && !stale && editable && !large && (request.canApply?.() ?? true) && change.pending.length === 0 && reviewed && !generation.busy;

  const generate = async () => {
    const connection = picker.connection;
    if (!connection) return;
    setApplyError(null);
    const text = await generation.run(
      () => prepareRequest(connection, sources.includedFor(scope), (built) => operation.buildMessages(built, scope, settings), settings.ai.temperature),
      (prepared) => setSent(prepared.snapshot),
      async (prepared) => {
        const confirmed = await confirmCost(estimateCost(prepared.snapshot, 'storyMap'), costThreshold(connection));
        if (confirmed) rememberRecent({ text: instruction, family, documentPath: documentPath(baseline), prefilled });
        return confirmed;
      },
    );
    if (text === null) return;
    setSource(text);
    setReviewed(false);
  };

  const apply = () => {
    if (!change) return;
    // The map may have been rearranged since this panel last drew.
    if (!(request.canApply?.() ?? true)) {
      setApplyError(t('ai.map.layoutChanged'));
      return;
    }
    try {
      applyActions(props.liveRef.current, change.actions, props.dispatch);
    } catch (error) {
      setApplyError(storyErrorText((k, v) => t(k, v), error));
      return;
    }
    request.onStoryApplied?.(change);
    request.onApplied?.(change);
    props.notify(t('ai.structural.applied'));
    props.onHide();
  };

  const reviewOnMap = () => {
    request.onReviewStructure?.({ source, instruction });
    props.onHide();
  };

  const copy = () =>
    (props.writeClipboard ?? ((s: string) => navigator.clipboard.writeText(s)))(source).then(
      () => props.notify(t('ai.structural.copied')),
      () => props.notify(t('ai.feedback.copyFailed')),
    );

  const field = (name: string) => `${id}-${name}`;
  const anchorTitle = cardTitleIn(baseline.boards, task.anchorId);
  const targetTitle = task.targetId ? cardTitleIn(baseline.boards, task.targetId) : t('ai.structural.newScenes');

  return (
    <div className="ai-request ai-story-proposal" hidden={props.hidden} data-mode="story" data-intent={task.intent} data-owner={owner.id}>
      <h3>{t(`ai.mapMenu.actions.${task.intent}`)}</h3>
      <p className="settings-muted">{t('ai.structural.atomic')}</p>
      <details open>
        <summary>{[t('ai.workspace.request'), picker.connection?.model, request.scopeLabel].filter(Boolean).join(' · ')}</summary>
        <p>{t('ai.structural.endpoints', { source: anchorTitle, target: targetTitle })}</p>
        {picker.store.connections.length === 0 ? (
          <p>{t('ai.draft.noConnection')}</p>
        ) : (
          <div className="ai-inline">
            <label htmlFor={field('connection')}>{t('ai.workspace.connection')}</label>
            <select id={field('connection')} value={picker.connectionId ?? ''} disabled={generation.busy} onChange={(e) => picker.setConnectionId(e.target.value)}>
              {picker.store.connections.map((c) => <option key={c.id} value={c.id}>{c.label}</option>)}
            </select>
            <label htmlFor={field('model')}>{t('settings.ai.selectModel')}</label>
            <select id={field('model')} value={picker.connection?.model ?? ''} disabled={generation.busy} onChange={(e) => picker.setModel(e.target.value)}>
              {!picker.connection?.model && <option value="">—</option>}
              {(picker.connection?.models ?? []).map((m) => <option key={m} value={m}>{m}</option>)}
            </select>
          </div>
        )}
        {batch && <p role="alert">{t('settings.ai.errors.batch_only')}</p>}
        <button type="button" className="tm-button" onClick={() => { openSettings('ai'); props.onHide(); }}>{t('ai.structural.openSettings')}</button>
        <RecentInstructions family={family} documentPath={documentPath(baseline)} promptLabel={() => null} onChoose={(entry) => setInstruction(entry.text)} />
        <label htmlFor={field('instruction')}>{t('ai.structural.instruction')}</label>
        <textarea
          id={field('instruction')}
          className="ai-instruction"
          rows={3}
          value={instruction}
          placeholder={t(`ai.structural.${task.intent}Hint`)}
          onChange={(e) => setInstruction(e.target.value)}
        />
        <div className="ai-inline">
          <button type="button" className="tm-button tm-button-primary" disabled={!canGenerate} onClick={() => void generate()}>{t('ai.structural.generate')}</button>
          {generation.busy && <button type="button" className="tm-button" onClick={generation.cancel}>{t('ai.cancel')}</button>}
        </div>
      </details>
      <details>
        <summary>{t('ai.context.title')} · {t('ai.workspace.contextCount', { count: sources.included.length })}</summary>
        <ContextChips defaults={sources.defaults} optional={sources.optional} selected={sources.selected} onToggle={sources.toggle} onAdd={sources.add} snapshot={sent ?? sources.preview} warnings={sources.warnings} busy={generation.busy} compact />
      </details>
      {gate}
      <ProgressPanel state={generation} />
      {!editable && <p role="alert">{t('ai.feedback.notEditable')}</p>}
      {large && <p role="alert">{t('ai.feedback.largeMutation')}</p>}
      {stale && source !== '' && <p role="alert">{t('ai.feedback.stale')}</p>}
      {generation.failure && !generation.busy && <p role="alert" className="ai-review-error">{aiErrorText(t, generation.failure, picker.connection)}</p>}
      {(source !== '' || generation.completion) && (
        <section className="ai-result">
          <label htmlFor={field('proposal')}>{t('ai.structural.editProposal')}</label>
          <textarea
            id={field('proposal')}
            className="ai-story-source"
            rows={8}
            value={source}
            onChange={(e) => {
              setSource(e.target.value);
              setReviewed(false);
            }}
          />
          {computed && 'error' in computed && <p role="alert" className="ai-review-error">{computed.error}</p>}
          {change && <StoryChangeReview change={change} />}
          {change && change.pending.length > 0 && (
            <p role="status">
              {t('ai.structural.pending')}{' '}
              {request.onReviewStructure && (
                <button type="button" className="tm-button" onClick={reviewOnMap}>{t('ai.structural.reviewStructure')}</button>
              )}
            </p>
          )}
          {change && (
            <label className="ai-inline">
              <input type="checkbox" checked={reviewed} onChange={(e) => setReviewed(e.target.checked)} />
              {t('ai.structural.reviewed')}
            </label>
          )}
          {applyError && <p role="alert" className="ai-review-error">{applyError}</p>}
          <div className="ai-inline">
            <button type="button" className="tm-button tm-button-primary" disabled={!canApply} onClick={apply}>{t('ai.structural.apply')}</button>
            <button type="button" className="tm-button" disabled={source === ''} onClick={() => void copy()}>{t('ai.structural.copyProposal')}</button>
          </div>
        </section>
      )}
    </div>
  );
}
