// `{{ target }}` in card text: another card's title or property, resolved by the window.
import { useTranslation } from 'react-i18next';
import { useCardContentServices, useSourcesVersion } from './services';

export function InlineValue(props: { 'data-target'?: string; children?: React.ReactNode }) {
  const { resolveInlineValue } = useCardContentServices();
  useSourcesVersion();
  const target = props['data-target'] ?? '';
  const raw = props.children ?? `{{ ${target} }}`;
  const result = resolveInlineValue?.(target) ?? { status: 'missing' as const };
  switch (result.status) {
    case 'found':
      return <span className="kanban-inline-value">{result.value}</span>;
    case 'loading':
      return <LoadingInlineValue>{raw}</LoadingInlineValue>;
    case 'empty':
      return <span className="kanban-inline-value-empty">{raw}</span>;
    default:
      return <span className="kanban-inline-value-raw">{raw}</span>;
  }
}

// Only a value still loading has words of its own; the others need no translations.
function LoadingInlineValue({ children }: { children: React.ReactNode }) {
  const { t } = useTranslation();
  return <span className="kanban-inline-value-raw" title={t('cardContent.loadingCrossFile')}>{children}</span>;
}
