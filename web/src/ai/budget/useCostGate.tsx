// The confirmation a request panel asks before sending a request above the cost threshold.
import { useCallback, useEffect, useId, useRef, useState, type ReactNode } from 'react';
import { useTranslation } from 'react-i18next';
import { formatUsd, needsConfirmation, type CostEstimate } from './cost';
import '../ai.css';

interface OpenGate {
  estimate: CostEstimate;
  threshold: number;
  answer: (yes: boolean) => void;
}

export function useCostGate(): { confirmCost: (estimate: CostEstimate | null, threshold: number) => Promise<boolean>; gate: ReactNode } {
  const { t, i18n } = useTranslation();
  const [open, setOpen] = useState<OpenGate | null>(null);
  const current = useRef<OpenGate | null>(null);
  const id = useId();

  const settle = useCallback((gate: OpenGate | null, yes: boolean) => {
    if (!gate || current.current !== gate) return;
    current.current = null;
    setOpen(null);
    gate.answer(yes);
  }, []);

  const confirmCost = useCallback(
    (estimate: CostEstimate | null, threshold: number) => {
      if (!needsConfirmation(estimate, threshold)) return Promise.resolve(true);
      settle(current.current, false);
      return new Promise<boolean>((resolve) => {
        const gate: OpenGate = { estimate, threshold, answer: resolve };
        current.current = gate;
        setOpen(gate);
      });
    },
    [settle],
  );

  useEffect(() => () => settle(current.current, false), [settle]);

  const number = (n: number) => n.toLocaleString(i18n.language);
  const gate = open ? (
    <div className="ai-cost-gate" role="alertdialog" aria-labelledby={`${id}-title`} aria-describedby={`${id}-body`}>
      <p id={`${id}-title`} className="ai-cost-title">
        {t('ai.cost.confirmTitle', { expected: formatUsd(open.estimate.expected) })}
      </p>
      <p id={`${id}-body`}>
        {t('ai.cost.confirmBody', {
          input: number(open.estimate.inputTokens),
          output: number(open.estimate.maxOutputTokens),
          worst: formatUsd(open.estimate.worst),
          threshold: formatUsd(open.threshold),
        })}
        {open.estimate.batchExpected !== null && <> {t('ai.cost.batchHint', { batch: formatUsd(open.estimate.batchExpected) })}</>}
      </p>
      <div className="ai-inline">
        <button type="button" className="tm-button" onClick={() => settle(open, false)}>
          {t('ai.cost.cancel')}
        </button>
        <button type="button" className="tm-button tm-button-primary" autoFocus onClick={() => settle(open, true)}>
          {t('ai.cost.send')}
        </button>
      </div>
    </div>
  ) : null;
  return { confirmCost, gate };
}
