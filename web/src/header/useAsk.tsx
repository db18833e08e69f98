// A yes-or-no question shown in a dialog and answered through a promise.
import { useCallback, useRef, useState, type ReactNode } from 'react';
import { useTranslation } from 'react-i18next';
import { ConfirmDialog } from '../ui';
import type { Ask } from './headerFlows';

type Question = Parameters<Ask>[0];

export function useAsk(): [ReactNode, Ask] {
  const { t } = useTranslation();
  const [question, setQuestion] = useState<Question | null>(null);
  const resolver = useRef<((yes: boolean) => void) | null>(null);
  const ask = useCallback<Ask>(
    (q) =>
      new Promise<boolean>((resolve) => {
        resolver.current?.(false);
        resolver.current = resolve;
        setQuestion(q);
      }),
    [],
  );
  const answer = (yes: boolean) => {
    const resolve = resolver.current;
    resolver.current = null;
    setQuestion(null);
    resolve?.(yes);
  };
  const dialog = question ? (
    <ConfirmDialog
      title={question.title}
      message={question.message}
      confirmLabel={question.confirm}
      cancelLabel={t('common.cancel')}
      destructive={question.danger}
      onConfirm={() => answer(true)}
      onCancel={() => answer(false)}
    />
  ) : null;
  return [dialog, ask];
}
