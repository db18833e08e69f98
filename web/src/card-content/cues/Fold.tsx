// Story groups and heading sections as disclosure elements whose open state the window remembers.
import { Children, createContext, isValidElement, useContext, type ReactNode } from 'react';
import { useTranslation } from 'react-i18next';
import { useFold } from '../FoldStoreProvider';

export const FoldScopeContext = createContext('');

export function FoldSummary(props: { children?: ReactNode }) {
  return <>{props.children}</>;
}

interface FoldProps {
  'data-fold-kind'?: string;
  'data-fold-key'?: string;
  'data-title'?: string;
  'data-level'?: string;
  'data-level-label'?: string;
  'data-start'?: string;
  'data-end'?: string;
  style?: React.CSSProperties;
  children?: ReactNode;
}

export function Fold(props: FoldProps) {
  const { t } = useTranslation();
  const scope = useContext(FoldScopeContext);
  const key = props['data-fold-key'] ?? '';
  const [open, setOpen] = useFold(scope, key);
  const parts = Children.toArray(props.children);
  const summary = parts.find((child) => isValidElement(child) && child.type === FoldSummary);
  const body = parts.filter((child) => child !== summary);
  const kind = props['data-fold-kind'] ?? 'group';
  return (
    <details
      className={`kanban-fold kanban-fold-${kind}`}
      data-fold-key={key}
      data-level={props['data-level']}
      data-start={props['data-start']}
      data-end={props['data-end']}
      style={props.style}
      open={open}
      onToggle={(event) => setOpen(event.currentTarget.open)}
    >
      <summary
        aria-label={t('cardContent.fold.toggle', { title: props['data-title'] ?? '' })}
        onClick={(event) => {
          // Links, buttons and inputs in the summary do their own thing without folding.
          if ((event.target as Element).closest('a, button, input')) event.preventDefault();
        }}
      >
        {props['data-level-label'] && <span className="kanban-fold-level-label">{props['data-level-label']}</span>}
        {summary}
      </summary>
      <div className="kanban-fold-body">{body}</div>
    </details>
  );
}
