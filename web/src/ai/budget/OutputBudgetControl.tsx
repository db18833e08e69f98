// The request details' lines about the output budget, the context and the cost, with the
// advanced choice of a fixed output budget.
import { useTranslation } from 'react-i18next';
import type { AiConnection } from '../connections/store';
import { formatUsd, type CostEstimate } from './cost';
import { DEFAULT_MANUAL_OUTPUT, type RequestSnapshot } from './snapshot';
import '../ai.css';

const BUDGET_VALUES = [2048, 4096, 8192, 16384, 32768, 65536, 131072, 262144];

export function outputBudgetChoices(manualCap: number | undefined): number[] {
  const values = manualCap === undefined ? BUDGET_VALUES : [...BUDGET_VALUES, manualCap];
  return [...new Set(values)].sort((a, b) => a - b);
}

export interface OutputBudgetControlProps {
  snapshot: RequestSnapshot;
  connection: AiConnection;
  cost: CostEstimate | null;
  /** Null chooses automatic; a number a fixed budget. */
  onChange: (value: number | null) => void;
  storageError: boolean;
}

export function OutputBudgetControl({ snapshot, connection, cost, onChange, storageError }: OutputBudgetControlProps) {
  const { t, i18n } = useTranslation();
  const n = (v: number) => v.toLocaleString(i18n.language);
  const limits = snapshot.limits;
  const manual = connection.outputBudgetMode === 'manual';
  const manualCap = connection.maxOutputTokens ?? DEFAULT_MANUAL_OUTPUT;
  const lineOne = manual
    ? t('ai.progress.manualOutputValue', { output: n(manualCap) })
    : limits
      ? t('ai.progress.automaticOutputValue', { output: n(snapshot.maxTokens) })
      : t('ai.progress.automaticOutputPending');
  return (
    <div className="ai-budget">
      <p>{lineOne}</p>
      <p>
        {limits
          ? t('ai.budget', { input: n(snapshot.inputTokens), output: n(snapshot.maxTokens), total: n(snapshot.contextTokens) })
          : t('ai.progress.previewInput', { input: n(snapshot.inputTokens) })}
      </p>
      <p>
        {limits
          ? t(`ai.progress.context.${limits.source}`, { total: n(snapshot.contextTokens), model: snapshot.model ?? '—' })
          : t('ai.progress.context.unchecked')}
      </p>
      {cost && (
        <p>
          {t('ai.cost.line', { expected: formatUsd(cost.expected), worst: formatUsd(cost.worst) })}
          {cost.batchExpected !== null ? ` · ${t('ai.cost.batch', { batch: formatUsd(cost.batchExpected) })}` : ''}
        </p>
      )}
      {limits && !snapshot.tooLarge && <p>{t('ai.structural.sentPayload')}</p>}
      {manual && limits && manualCap !== snapshot.maxTokens && (
        <p>{t('ai.progress.outputClamped', { requested: n(manualCap), actual: n(snapshot.maxTokens) })}</p>
      )}
      <details>
        <summary>{t('ai.progress.advancedOutput')}</summary>
        <label>
          {t('ai.progress.outputBudget')}{' '}
          <select
            value={manual ? String(manualCap) : 'auto'}
            onChange={(e) => onChange(e.currentTarget.value === 'auto' ? null : Number(e.currentTarget.value))}
          >
            <option value="auto">{t('ai.progress.automatic')}</option>
            {outputBudgetChoices(connection.maxOutputTokens).map((v) => (
              <option key={v} value={String(v)}>
                {n(v)}
              </option>
            ))}
          </select>
        </label>
        <p className="settings-muted">{t('ai.progress.automaticHint')}</p>
        <p className="settings-muted">{t('ai.progress.outputHint')}</p>
        {storageError && <p role="alert">{t('ai.settings.storageFailed')}</p>}
      </details>
    </div>
  );
}
