// What a request sent and what came back: the model, the budget, the messages word for word and
// the token counts. Keys never appear here: they stay in the keyring and are not in the messages.
import { memo, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { OutputBudgetControl } from '../budget/OutputBudgetControl';
import { estimateCost, type CostMode } from '../budget/cost';
import type { RequestSnapshot } from '../budget/snapshot';
import { ProgressPanel } from '../client/ProgressPanel';
import type { GenerationState } from '../client/useGeneration';
import { updateConnection, type AiConnection } from '../connections/store';

export interface RequestDetailsProps {
  generation: GenerationState;
  /** The frozen snapshot once sent; before that, the preview of what would be sent. */
  snapshot: RequestSnapshot;
  sent: boolean;
  connection: AiConnection | null;
  costMode: CostMode;
  open: boolean;
  onToggle: (open: boolean) => void;
}

function RequestDetailsView({ generation, snapshot, sent, connection, costMode, open, onToggle }: RequestDetailsProps) {
  const { t, i18n } = useTranslation();
  const [storageError, setStorageError] = useState(false);
  const [showMessages, setShowMessages] = useState(false);
  const n = (v: number | null | undefined) => (typeof v === 'number' ? v.toLocaleString(i18n.language) : '—');
  const done = generation.completion;
  const finished = !generation.busy && done !== null;

  const changeBudget = (value: number | null) => {
    if (!connection) return;
    try {
      updateConnection(value === null ? { ...connection, outputBudgetMode: 'auto' } : { ...connection, outputBudgetMode: 'manual', maxOutputTokens: value });
      setStorageError(false);
    } catch {
      setStorageError(true);
    }
  };

  return (
    <details className="ai-request-details" open={open} onToggle={(e) => e.currentTarget.open !== open && onToggle(e.currentTarget.open)}>
      <summary>
        {t(finished ? 'ai.workspace.responseDetails' : 'ai.workspace.requestDetails')}
        {finished && ` · ${t('ai.workspace.usage', { input: n(done.inputTokens), output: n(done.outputTokens) })}`}
      </summary>
      {sent && snapshot.model && <p>{t('ai.workspace.responseFrom', { model: snapshot.model })}</p>}
      {sent && <p>{t('ai.workspace.sentBudget', { input: n(snapshot.inputTokens), output: n(snapshot.maxTokens) })}</p>}
      <details className="ai-sent-request" open={showMessages} onToggle={(e) => setShowMessages(e.currentTarget.open)}>
        <summary>{t('ai.workspace.sentRequest')}</summary>
        {/* The whole document can be in these messages: written out only while they are shown. */}
        {showMessages && snapshot.messages.map((message, i) => (
          <section key={i} className="ai-sent-message" data-role={message.role}>
            <h4>{message.role}</h4>
            <pre>{message.content}</pre>
          </section>
        ))}
      </details>
      {connection && (
        <OutputBudgetControl snapshot={snapshot} connection={connection} cost={estimateCost(snapshot, costMode)} onChange={changeBudget} storageError={storageError} />
      )}
      {finished && <ProgressPanel state={generation} details />}
    </details>
  );
}

/** Drawn again only when its props change: the request panel draws again at every key of the instruction. */
export const RequestDetails = memo(RequestDetailsView);
