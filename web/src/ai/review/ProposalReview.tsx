// The review of one proposal as the workspace hosts it. Parsing, compiling and reviewing never
// touch the document; only accepting goes through the checked door, as one undo step.
import { useCallback, useState } from 'react';
import { useTranslation } from 'react-i18next';
import type { DocumentSettings } from '../../document';
import type { DocumentWindowState } from '../../document-state/state';
import { applyEditPlan, applyProposalChecked, type ApplyTarget } from '../apply/applyProposal';
import type { DocumentDispatch } from '../apply/applyActions';
import { isLargeDocument } from '../apply/storyChecks';
import { compileEditPlan } from '../editPlans/compileEditPlan';
import type { CompiledPlan } from '../editPlans/planTypes';
import type { AiProposal, DraftCandidate } from '../operations/types';
import { cardTitle } from '../editPlans/rules';
import { CandidateReview } from './CandidateReview';
import { feedbackText } from './feedbackText';
import { PlanReview } from './PlanReview';
import { RewriteReview, type RewriteEntry } from './RewriteReview';

export interface ReviewRequest {
  /** The document state the request was opened on. */
  state: DocumentWindowState;
  settings: DocumentSettings;
  target: ApplyTarget;
  /** Edit plans: what the sent messages cited and what the plan may change. */
  referencedIds?: ReadonlySet<string>;
  fullTextIds?: ReadonlySet<string>;
  editableIds?: ReadonlySet<string>;
  requestBoardIndex?: number;
  newId?: () => string;
}

export interface ProposalReviewProps {
  proposal: AiProposal;
  request: ReviewRequest;
  /** The window's state now. */
  live: () => DocumentWindowState;
  dispatch: DocumentDispatch;
  generating?: boolean;
  onApplied?: (message: string) => void;
  /** Asked again at the moment of applying: the caller's hold may have lapsed since the last render. */
  mayApply?: () => boolean;
}

function findCard(state: DocumentWindowState, id: string) {
  for (const b of state.boards) for (const c of b.columns) for (const i of c.items) if (i.id === id) return i;
  return null;
}

export function ProposalReview({ proposal, request, live, dispatch, generating, onApplied, mayApply }: ProposalReviewProps) {
  const { t } = useTranslation();
  const [error, setError] = useState<string | null>(null);
  const { state, settings, target } = request;
  const large = isLargeDocument(state.boards);
  const accept = (run: () => string) => {
    if (mayApply && !mayApply()) {
      setError(t('ai.map.layoutChanged'));
      return;
    }
    try {
      setError(null);
      onApplied?.(run());
    } catch (e) {
      setError(feedbackText(t, e));
    }
  };
  const checked = { expectedBoards: state.boards, expectedSettings: state.settings, dispatch };
  const compile = useCallback(
    (excluded: ReadonlySet<number>): CompiledPlan =>
      proposal.kind !== 'edits'
        ? (null as never)
        : compileEditPlan({
            state,
            plan: proposal.plan,
            settings,
            referencedIds: request.referencedIds ?? new Set(),
            fullTextIds: request.fullTextIds ?? new Set(),
            editableIds: request.editableIds ?? new Set(),
            requestBoardIndex: request.requestBoardIndex ?? 0,
            excluded,
            ...(request.newId ? { newId: request.newId } : {}),
          }),
    // Each input on its own: a host that rebuilds the request record must not recompile the plan.
    [proposal, state, settings, request.referencedIds, request.fullTextIds, request.editableIds, request.requestBoardIndex, request.newId],
  );
  let body: React.ReactNode = null;
  if (proposal.kind === 'answer') body = <p className="ai-answer">{proposal.text}</p>;
  else if (proposal.kind === 'cards') {
    const destination = { boards: state.boards, boardIndex: target.boardIndex, boardId: target.boardId ?? null, columnId: target.columnId ?? null, columnName: state.boards[target.boardIndex ?? 0]?.columns[target.columnIndex ?? 0]?.name ?? null };
    body = (
      <CandidateReview
        candidates={proposal.candidates}
        destination={destination}
        settings={settings}
        disabled={large || generating}
        onInsert={(accepted: DraftCandidate[]) =>
          accept(() => {
            const applied = applyProposalChecked(proposal, target, settings, accepted, request.newId, live(), checked);
            return t('ai.draft.inserted', { count: applied.createdIds.length });
          })
        }
      />
    );
  } else if (proposal.kind === 'text' || proposal.kind === 'texts') {
    const pairs = proposal.kind === 'text' ? [{ cardId: target.cardId ?? '', replacement: proposal.replacement }] : proposal.rewrites;
    const entries: RewriteEntry[] = pairs.flatMap((r) => {
      const card = findCard(state, r.cardId);
      return card ? [{ cardId: r.cardId, title: cardTitle(card), before: card.text, after: r.replacement }] : [];
    });
    body = (
      <RewriteReview
        rewrites={entries}
        disabled={large || generating}
        onAccept={() =>
          accept(() => {
            applyProposalChecked(proposal, target, settings, null, request.newId, live(), checked);
            return proposal.kind === 'text' ? t('ai.rewrite.applied') : t('ai.batch.rewrite.applied', { count: entries.length });
          })
        }
      />
    );
  } else if (proposal.kind === 'edits') {
    body = (
      <PlanReview
        plan={proposal.plan}
        compile={compile}
        canApply={!large && !generating}
        onApply={(compiled) =>
          accept(() => {
            applyEditPlan(compiled, live(), state.boards, state.settings, dispatch);
            return t('ai.edit.applied', { count: compiled.steps.filter((s) => s.status === 'ok').length });
          })
        }
      />
    );
  }
  return (
    <div className="ai-proposal-review">
      {large && <p role="alert">{t('ai.feedback.graphOmitted')}</p>}
      {body}
      {error && (
        <p role="alert" className="ai-review-error">
          {error}
        </p>
      )}
    </div>
  );
}
