// What follows the pointer while dragging: the card's text at its size, with the number of
// dragged cards, or a column's header.
import { useTranslation } from 'react-i18next';
import type { Card } from '../document';

export const DEFAULT_PREVIEW_SIZE = { width: 272, height: 52 };

export type DragPreviewProps =
  | { kind: 'item'; card: Card; size: { width: number; height: number } | null; count: number }
  | { kind: 'column'; name: string; width: number };

export function DragPreview(props: DragPreviewProps) {
  const { t } = useTranslation();
  if (props.kind === 'column')
    return (
      <div className="board-drag-column" style={{ width: props.width }}>
        {props.name}
      </div>
    );
  const size = props.size ?? DEFAULT_PREVIEW_SIZE;
  return (
    <div
      className={['board-drag-card', props.card.blur ? 'board-drag-card-blurred' : ''].filter(Boolean).join(' ')}
      style={{ width: size.width, minHeight: size.height }}
    >
      <div className="board-drag-card-text">{props.card.text}</div>
      {props.count > 1 ? (
        <span className="board-drag-count" aria-label={t('columnsContainer.dragCount', { count: props.count })}>
          {props.count}
        </span>
      ) : null}
    </div>
  );
}
