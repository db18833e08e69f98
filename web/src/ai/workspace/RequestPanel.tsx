// One request of the AI panel: its scope, connection, instruction and context, the run, and the
// result with its review. Nothing here changes the document until the writer accepts.
import { useCallback, useEffect, useId, useMemo, useState } from 'react';
import { useTranslation } from 'react-i18next';
import type { DocumentWindowState } from '../../document-state/state';
import type { DocumentDispatch } from '../apply/applyActions';
import { replaceSelection } from '../apply/editorHandOff';
import { feedbackText } from '../review/feedbackText';
import { ProposalReview } from '../review/ProposalReview';
import { estimateCost, costThreshold, type CostMode } from '../budget/cost';
import { prepareRequest } from '../budget/prepare';
import type { RequestSnapshot } from '../budget/snapshot';
import { useCostGate } from '../budget/useCostGate';
import { aiErrorText } from '../client/errors';
import { ProgressPanel } from '../client/ProgressPanel';
import { useGeneration } from '../client/useGeneration';
import { useConnectionPicker } from '../connections/useConnectionPicker';
import { ContextChips } from '../context/ContextChips';
import { StoryContextIndex } from '../context/storyIndex';
import { operationForMode } from '../operations/operationForMode';
import type { AiProposal } from '../operations/types';
import { AnswerView } from './AnswerView';
import { citationsAsLabels, citedInMessages, cardLabels } from './citations';
import type { RequestDraft, RequestOwner } from './requests';
import { loadConnections } from '../connections/store';
import { applyTargetOf, buildScope, isEditorHandOff, missingTargets, openedScopeLabel, placeOf, targetLine, type ScopeChoice } from './requestScope';
import { isStale } from './stale';
import { starterSituation } from '../prompts/promptChoice';
import { usePromptChoice, usePromptControls } from '../prompts/usePromptControls';
import { RequestDetails } from './RequestDetails';
import { isBatchModelOf } from '../client/useGeneration';
import { useBatchSubmit } from '../batch/useBatchSubmit';
import { openJobsDialog } from '../batch/jobsDialogState';
import { discardFinishedJob } from '../batch/discardFinished';
import { BatchRewriteReview } from '../batch/BatchRewriteReview';
import { applyProposalChecked } from '../apply/applyProposal';
import { useRequestSources } from './useRequestSources';

const COST_MODES: Record<string, CostMode> = { cards: 'draft', rewrite: 'rewrite', edit: 'edit', answer: 'ask' };

export interface RequestPanelProps {
  owner: RequestOwner;
  live: DocumentWindowState;
  liveRef: { current: DocumentWindowState };
  dispatch: DocumentDispatch;
  hidden: boolean;
  sections: { version: number; open: boolean };
  notify: (text: string) => void;
  onHide: () => void;
  onReveal: (cardId: string) => void;
  onEditFromAsk?: (owner: RequestOwner, instruction: string, scopeChoice: ScopeChoice) => void;
  writeClipboard?: (text: string) => Promise<void>;
  /** Told the instruction and connection as they change, so "Update selection" can carry them. */
  onDraft?: (ownerId: string, draft: RequestDraft) => void;
}

export function RequestPanel(props: RequestPanelProps) {
  const { owner, live, hidden } = props;
  const { t } = useTranslation();
  const id = useId();
  const request = owner.request;
  const [baseline] = useState(() => owner.baseline ?? props.liveRef.current);
  const [choice, setChoice] = useState<ScopeChoice>((owner.scopeChoice as ScopeChoice | null) ?? 'opened');
  const [instruction, setInstruction] = useState(owner.draft?.instruction ?? request.instruction ?? '');
  const [proposal, setProposal] = useState<AiProposal | null>(null);
  const [parseError, setParseError] = useState<string | null>(null);
  const [sent, setSent] = useState<RequestSnapshot | null>(null);
  const [sectionsOpen, setSectionsOpen] = useState<boolean | null>(null);
  const generation = useGeneration(owner.id);
  const batch = useBatchSubmit();
  const picker = useConnectionPicker(owner.connection ?? (owner.draft?.connectionId ? (loadConnections().connections.find((c) => c.id === owner.draft!.connectionId) ?? null) : null));
  const { confirmCost, gate } = useCostGate();
  const operation = operationForMode(request.mode);
  const settings = baseline.settings;
  const place = useMemo(() => placeOf(request, baseline.boards), [request, baseline.boards]);
  const index = useMemo(() => new StoryContextIndex(baseline.boards, request.boardIndex, settings), [baseline.boards, request.boardIndex, settings]);
  const anchorText = place.anchorId ? (baseline.boards.flatMap((b) => b.columns.flatMap((c) => c.items)).find((i) => i.id === place.anchorId)?.text ?? null) : null;
  const cardText = request.cardText ?? anchorText;
  const prompt = usePromptChoice(owner.draft?.promptId ?? null, live.settings, instruction);
  const narrativeIntent = prompt.chosen?.narrativeIntent ?? null;
  const scope = useMemo(
    () => ({ ...buildScope(request, choice, place, prompt.instruction.trim(), cardText), narrativeIntent }),
    [request, choice, place, prompt.instruction, cardText, narrativeIntent],
  );
  const sources = useRequestSources(operation, scope, index, settings, picker.connection);
  const offered = useMemo(() => [...sources.defaults, ...sources.optional], [sources.defaults, sources.optional]);
  const shownScope = sources.scope;
  const situation = useMemo(
    () => starterSituation({ mode: request.mode, scopeKind: shownScope.kind, boards: baseline.boards, boardIndex: request.boardIndex, columnIndex: request.columnIndex, scopeCardIds: shownScope.cardIds, hasSelection: !!shownScope.selection, settings, offered }),
    [request.mode, request.boardIndex, request.columnIndex, shownScope.kind, shownScope.cardIds, shownScope.selection, baseline.boards, settings, offered],
  );
  const target = useMemo(() => applyTargetOf(request, choice, place), [request, choice, place]);

  useEffect(() => {
    if (props.sections.version > 0) setSectionsOpen(props.sections.open);
  }, [props.sections.version, props.sections.open]);

  const { onDraft } = props;
  useEffect(() => onDraft?.(owner.id, { instruction, promptId: prompt.key, sourceIds: null, connectionId: picker.connectionId }), [onDraft, owner.id, instruction, prompt.key, picker.connectionId]);

  const stale = isStale(baseline, live);
  const editable = !live.readOnly && !live.fileConflict;
  const changedSince = request.batch && request.batch.changedTitles.length > 0 && (request.mode === 'edit' || (request.mode === 'rewrite' && !request.batch.rewriteRows))
    ? request.batch.changedTitles.map((title) => `“${title}”`).join(', ')
    : null;
  const canApply = !stale && editable && (request.canApply?.() ?? true) && changedSince === null;
  const gone = missingTargets(request, choice, place, live.boards);
  const canRun = prompt.instruction.trim() !== '' && !!picker.connection?.model && !generation.busy && !generation.blocked && !batch.busy && !gone;
  const hasResult = proposal !== null || parseError !== null || generation.failure !== null;
  const open = sectionsOpen ?? !hasResult;
  const runLabel = t(`ai.modes.${request.mode}.run`);
  const prompts = usePromptControls({
    mode: request.mode,
    choice: prompt,
    text: instruction,
    setText: setInstruction,
    prefilled: request.instruction ?? '',
    settings: live.settings,
    situation,
    scopeKind: scope.kind,
    sources: { offered, add: sources.add, resetChoice: sources.resetChoice },
    busy: generation.busy,
    canSave: canApply,
    visible: !hidden,
    documentHandle: live.documentHandle,
    livePrompts: () => props.liveRef.current.settings.ai.operations,
    dispatch: props.dispatch,
    notify: props.notify,
    runLabel,
  });

  const run = async () => {
    const connection = picker.connection;
    if (!connection) return;
    setProposal(null);
    setParseError(null);
    if (isBatchModelOf(connection)) {
      const handle = live.documentHandle;
      await batch.submit({
        connection, sources: sources.includedFor(scope), buildMessages: (built) => operation.buildMessages(built, scope, settings), temperature: settings.ai.temperature,
        costMode: COST_MODES[request.mode]!, confirmCost, request, instruction: prompt.instruction.trim(), boards: baseline.boards, settings,
        documentPath: handle ? (handle.kind === 'path' ? handle.path : handle.lastKnownPath) : null,
      });
      return;
    }
    const text = await generation.run(
      () => prepareRequest(connection, sources.includedFor(scope), (built) => operation.buildMessages(built, scope, settings), settings.ai.temperature),
      (prepared) => setSent(prepared.snapshot),
      async (prepared) => {
        const confirmed = await confirmCost(estimateCost(prepared.snapshot, COST_MODES[request.mode]!), costThreshold(connection));
        if (confirmed) prompts.rememberSent();
        return confirmed;
      },
    );
    if (text === null) return;
    readResult(text);
  };

  const readResult = (text: string) => {
    try {
      const parsed = operation.parseResult(text, {
        scope,
        settings,
        boards: baseline.boards,
        cardText,
        destination: { boards: baseline.boards, boardIndex: request.boardIndex, boardId: place.board?.id ?? null, columnId: place.column?.id ?? null, columnName: place.column?.name ?? null },
      });
      setProposal(isEditorHandOff(request) ? parsed : wholeCardText(parsed, request.selection ?? null, cardText, choice));
    } catch (error) {
      setParseError(feedbackText(t, error));
    }
  };

  // A batch review starts on the job's remapped result.
  const batchText = request.batch?.resultText;
  useEffect(() => {
    if (batchText && !request.batch?.rewriteRows) readResult(batchText);
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [batchText]);

  const cited = useMemo(() => citedInMessages(sent?.messages ?? []), [sent]);
  const reveal = useCallback((cardId: string) => {
    props.onReveal(cardId);
    request.onNavigate?.(cardId);
  }, [props, request]);

  const copyAnswer = (text: string) => {
    const plain = citationsAsLabels(text, cited, cardLabels(baseline.boards));
    (props.writeClipboard ?? ((s: string) => navigator.clipboard.writeText(s)))(plain).then(
      () => props.notify(t('ai.ask.copied')),
      () => props.notify(t('ai.feedback.copyFailed')),
    );
  };

  const acceptHandOff = (replacement: string) => {
    request.onAccept?.(replacement);
    props.onHide();
  };

  const connectionSelect = `${id}-connection`;
  const modelSelect = `${id}-model`;
  const instructionField = `${id}-instruction`;
  const scopeSelect = `${id}-scope`;

  return (
    <div className="ai-request" hidden={hidden} data-mode={request.mode} data-owner={owner.id}>
      <details open={open} onToggle={(e) => e.currentTarget.open !== open && setSectionsOpen(e.currentTarget.open)}>
        <summary>{t('ai.workspace.request')}</summary>
        {request.mode === 'edit' || request.mode === 'answer' ? (
          <p className="ai-field">
            <label htmlFor={scopeSelect}>{t('ai.scopePicker.label')}</label>
            <select
              id={scopeSelect}
              value={choice}
              disabled={generation.busy}
              onChange={(e) => {
                setChoice(e.target.value as ScopeChoice);
                generation.reset();
                sources.resetChoice();
                if (narrativeIntent) prompt.setKey(null);
                setProposal(null);
                setParseError(null);
              }}
            >
              <option value="opened">{openedScopeLabel(t, request, place)}</option>
              <option value="column">{t('ai.scopePicker.column', { column: place.column?.name ?? '' })}</option>
              <option value="board">{t('ai.scopePicker.board', { board: place.board?.name ?? '', count: place.board?.columns.reduce((n, c) => n + c.items.length, 0) ?? 0 })}</option>
              <option value="document">{t(request.mode === 'answer' ? 'ai.scopePicker.overview' : 'ai.scopePicker.document')}</option>
            </select>
            {choice === 'document' && <span className="settings-muted">{t(request.mode === 'answer' ? 'ai.scopePicker.overviewHint' : 'ai.scopePicker.documentHint')}</span>}
          </p>
        ) : (
          <p className="ai-scope-label">{openedScopeLabel(t, request, place)}</p>
        )}
        <p className="ai-target-line" title={request.mode === 'edit' ? t('ai.target.editHint') : undefined}>
          {targetLine(t, request, choice, place)}
        </p>
        {request.mode === 'cards' && (
          <p className="settings-muted">
            {t('ai.destination', { board: place.board?.name ?? '', column: place.column?.name ?? '', card: anchorText?.split('\n')[0] ?? t('ai.columnEnd') })}
          </p>
        )}
        {picker.store.connections.length === 0 ? (
          <p>{t('ai.draft.noConnection')}</p>
        ) : (
          <div className="ai-inline">
            <label htmlFor={connectionSelect}>{t('ai.workspace.connection')}</label>
            <select id={connectionSelect} value={picker.connectionId ?? ''} disabled={generation.busy} onChange={(e) => picker.setConnectionId(e.target.value)}>
              {picker.store.connections.map((c) => (
                <option key={c.id} value={c.id}>{c.label}</option>
              ))}
            </select>
            <label htmlFor={modelSelect}>{t('settings.ai.selectModel')}</label>
            <select id={modelSelect} value={picker.connection?.model ?? ''} disabled={generation.busy} onChange={(e) => picker.setModel(e.target.value)}>
              {!picker.connection?.model && <option value="">—</option>}
              {(picker.connection?.models ?? []).map((m) => (
                <option key={m} value={m}>{m}</option>
              ))}
            </select>
          </div>
        )}
        {prompts.picker}
        {prompts.notes}
        <label htmlFor={instructionField}>{t(prompt.chosen ? 'ai.additionalInstructions' : `ai.modes.${request.mode}.inputLabel`)}</label>
        <textarea
          id={instructionField}
          className="ai-instruction"
          rows={3}
          value={instruction}
          placeholder={t(request.mode === 'answer' ? 'ai.questionExample' : `ai.modes.${request.mode}.inputPlaceholder`)}
          onChange={(e) => setInstruction(e.target.value)}
          onKeyDown={(e) => {
            if (e.key === 'Enter' && (e.metaKey || e.ctrlKey) && canRun) {
              e.preventDefault();
              void run();
            }
          }}
        />
        <div className="ai-inline">
          <button type="button" className="tm-button tm-button-primary" disabled={!canRun} onClick={() => void run()}>
            {runLabel}
          </button>
          {prompts.saveButton}
          {generation.busy && (
            <button type="button" className="tm-button" onClick={generation.cancel}>
              {t('ai.cancel')}
            </button>
          )}
        </div>
        {gone && <p role="alert">{t('ai.feedback.destinationGone')}</p>}
        {prompts.recent}
        {batch.error && <p role="alert" className="ai-review-error">{batch.error}</p>}
        {batch.tooLong && (
          <p role="alert">
            {t('ai.batch.tooLong', { expected: batch.tooLong.expected, allowed: batch.tooLong.allowed })}{' '}
            <button type="button" className="tm-button" onClick={batch.sendAnyway}>{t('ai.batch.sendAnyway')}</button>
          </p>
        )}
        {batch.sent && (
          <p role="status">
            {t('ai.batch.sentNotice')}{' '}
            <button type="button" className="tm-button" onClick={openJobsDialog}>{t('ai.batch.title')}</button>
          </p>
        )}
      </details>
      <details open={open}>
        <summary>
          {t('ai.context.title')} · {t('ai.workspace.contextCount', { count: sources.included.length })}
        </summary>
        <ContextChips
          defaults={sources.defaults}
          optional={sources.optional}
          selected={sources.selected}
          onToggle={sources.toggle}
          onAdd={sources.add}
          snapshot={sent ?? sources.preview}
          warnings={sources.warnings}
          busy={generation.busy}
          compact
        />
      </details>
      <RequestDetails
        generation={generation}
        snapshot={sent ?? sources.preview}
        sent={sent !== null}
        connection={picker.connection}
        costMode={COST_MODES[request.mode]!}
        open={open}
        onToggle={setSectionsOpen}
      />
      {gate}
      {prompts.dialog}
      <ProgressPanel state={generation} />
      {generation.failure && !generation.busy && <p role="alert" className="ai-review-error">{aiErrorText(t, generation.failure, picker.connection)}</p>}
      {parseError && <p role="alert" className="ai-review-error">{parseError}</p>}
      {changedSince && proposal && <p role="alert">{t('ai.batch.changedSince', { titles: changedSince })}</p>}
      {request.batch && (
        <button type="button" className="tm-button" onClick={() => { discardFinishedJob(request.batch!.jobId); props.onHide(); }}>{t('ai.batch.discardResult')}</button>
      )}
      {request.batch?.rewriteRows && (
        <BatchRewriteReview
          rows={request.batch.rewriteRows}
          disabled={!canApply || generation.busy}
          onApply={(rows) => {
            try {
              const proposal = { kind: 'texts' as const, rewrites: rows.map((r) => ({ cardId: r.cardId!, replacement: r.replacement! })) };
              const now = props.liveRef.current;
              applyProposalChecked(proposal, { cardIds: proposal.rewrites.map((r) => r.cardId) }, now.settings, null, undefined, now, { expectedBoards: now.boards, expectedSettings: now.settings, dispatch: props.dispatch });
            } catch (error) {
              setParseError(feedbackText(t, error));
              return;
            }
            discardFinishedJob(request.batch!.jobId);
            props.notify(t('ai.batch.rewrite.applied', { count: rows.length }));
            request.onApplied?.(rows);
            props.onHide();
          }}
        />
      )}
      {stale && proposal && <p role="status">{t(request.mode === 'answer' ? 'ai.workspace.answerSnapshot' : 'ai.feedback.stale')}</p>}
      {proposal?.kind === 'answer' && (
        <section className="ai-result">
          <AnswerView text={proposal.text} boards={live.boards} cited={cited} onReveal={reveal} />
          <div className="ai-inline">
            <button type="button" className="tm-button" onClick={() => copyAnswer(proposal.text)}>{t('ai.ask.copy')}</button>
            {!isEditorHandOff(request) && !request.selection && props.onEditFromAsk && (
              <button type="button" className="tm-button" onClick={() => props.onEditFromAsk!(owner, instruction, choice)}>{t('ai.edit.fromAsk')}</button>
            )}
          </div>
        </section>
      )}
      {proposal && proposal.kind !== 'answer' && isEditorHandOff(request) && proposal.kind === 'text' && (
        <div className="ai-inline">
          <button type="button" className="tm-button tm-button-primary" disabled={!canApply || generation.busy} onClick={() => acceptHandOff(proposal.replacement)}>
            {t('ai.rewrite.accept')}
          </button>
        </div>
      )}
      {proposal && proposal.kind !== 'answer' && !isEditorHandOff(request) && (
        <section className="ai-result">
          <ProposalReview
            proposal={proposal}
            request={{ state: baseline, settings, target }}
            live={() => props.liveRef.current}
            dispatch={props.dispatch}
            generating={generation.busy || !canApply}
            {...(request.canApply ? { mayApply: request.canApply } : {})}
            onApplied={(message) => {
              if (request.batch) discardFinishedJob(request.batch.jobId);
              props.notify(message);
              request.onApplied?.(message);
              props.onHide();
            }}
          />
        </section>
      )}
    </div>
  );
}

/** A rewritten selection is reviewed and applied as the whole card's new text. */
function wholeCardText(proposal: AiProposal, selection: string | null, cardText: string | null, choice: ScopeChoice): AiProposal {
  if (proposal.kind !== 'text' || !selection || cardText === null || choice !== 'opened') return proposal;
  return { kind: 'text', replacement: replaceSelection(cardText, selection, proposal.replacement) };
}

