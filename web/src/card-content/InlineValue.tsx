// `{{ target }}` in card text: another card's title or property, resolved by the window.
import { useTranslation } from 'react-i18next';
import { useCardContentServices, useSourcesVersion } from './services';

export function InlineValue(props: { 'data-target'?: string; children?: React.ReactNode }) {
  const { t } = useTranslation();
  const { resolveInlineValue } = useCardContentServices();
  useSourcesVersion();
  const target = props['data-target'] ?? '';
  const raw = `{{ ${target} }}`;
  const result = resolveInlineValue?.(target) ?? { status: 'missing' as const };
  switch (result.status) {
    case 'found':
      return <span className="kanban-inline-value">{result.value}</span>;
    case 'loading':
      return <span className="kanban-inline-value-raw" title={t('cardContent.loadingCrossFile')}>{props.children ?? raw}</span>;
    case 'empty':
      return <span className="kanban-inline-value-empty">{props.children ?? raw}</span>;
    default:
      return <span className="kanban-inline-value-raw">{props.children ?? raw}</span>;
  }
}
