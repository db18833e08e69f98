// Running a request against a batch model: prepared as for streaming, confirmed, then submitted
// as a provider batch whose job the jobs dialog follows.
import { useState } from 'react';
import { useTranslation } from 'react-i18next';
import type { Board, DocumentSettings } from '../../document';
import { estimateCost, costThreshold, type CostMode } from '../budget/cost';
import { prepareRequest } from '../budget/prepare';
import { estimateRewriteOutput } from '../budget/estimate';
import type { BuildMessages } from '../budget/snapshot';
import { submitBatch } from '../client/commands';
import { aiErrorText, normalizeAiError } from '../client/errors';
import { newUuid } from '../client/uuid';
import type { AiConnection } from '../connections/store';
import type { ContextSource } from '../context/source';
import type { AiRequest } from '../workspace/requests';
import { submitBatchJob } from './submitJob';
import { batchJobStore } from './useBatchPoller';

export interface BatchRun {
  connection: AiConnection;
  sources: readonly ContextSource[];
  buildMessages: BuildMessages;
  temperature: number | null;
  costMode: CostMode;
  confirmCost: (estimate: ReturnType<typeof estimateCost>, threshold: number) => Promise<boolean>;
  request: AiRequest;
  instruction: string;
  boards: readonly Board[];
  settings: DocumentSettings;
  documentPath: string | null;
  /** Sends a multi-card rewrite even when its reply may not fit the output budget. */
  anyway?: boolean;
}

function rewriteTexts(run: BatchRun): string[] | null {
  const ids = [...new Set(run.request.cardIds ?? [])];
  if (run.request.mode !== 'rewrite' || run.request.selection || ids.length < 2) return null;
  const texts = new Map(run.boards.flatMap((b) => b.columns.flatMap((c) => c.items.map((i) => [i.id, i.text] as const))));
  return ids.map((id) => texts.get(id) ?? '');
}

export function useBatchSubmit() {
  const { t } = useTranslation();
  const [busy, setBusy] = useState(false);
  const [sent, setSent] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const [tooLong, setTooLong] = useState<{ expected: number; allowed: number; run: BatchRun } | null>(null);
  const submit = async (run: BatchRun) => {
    setError(null);
    setSent(false);
    setTooLong(null);
    if (run.request.onAccept) return setError(aiErrorText(t, { code: 'batch_only' }, run.connection));
    setBusy(true);
    try {
      const prepared = await prepareRequest(run.connection, run.sources, run.buildMessages, run.temperature);
      if (prepared.snapshot.tooLarge) return setError(aiErrorText(t, { code: 'context_too_long' }, run.connection));
      const texts = run.anyway ? null : rewriteTexts(run);
      const expected = texts ? estimateRewriteOutput(texts) : 0;
      if (texts && expected > prepared.snapshot.maxTokens) return setTooLong({ expected, allowed: prepared.snapshot.maxTokens, run });
      if (!(await run.confirmCost(estimateCost(prepared.snapshot, run.costMode), costThreshold(run.connection)))) return;
      await submitBatchJob({
        prepared,
        connection: run.connection,
        request: run.request,
        instruction: run.instruction,
        boards: run.boards,
        settings: run.settings,
        documentPath: run.documentPath,
        store: batchJobStore(),
        submit: submitBatch,
        newId: newUuid,
      });
      setSent(true);
    } catch (failure) {
      // The storage refusing a submitted job is a plain key; the job itself is still listed.
      const message = failure instanceof Error ? failure.message : '';
      if (/^ai\.[\w.]+$/.test(message)) {
        setError(t(message));
        if (message === 'ai.settings.storageFailed') setSent(true);
      } else setError(aiErrorText(t, normalizeAiError(failure), run.connection));
    } finally {
      setBusy(false);
    }
  };
  return { submit, busy, sent, error, tooLong, sendAnyway: () => tooLong && void submit({ ...tooLong.run, anyway: true }) };
}
