// A card's comments toggle and, while it is on, the card's inline and line comments with their
// line numbers.
import { useMemo, useState } from 'react';
import { useTranslation } from 'react-i18next';
import type { Card } from '../document';
import { MessageSquareTextIcon } from '../icons';
import { listCardComments } from './commentListing';

export function CardComments({ card }: { card: Pick<Card, 'text' | 'lineComments'> }) {
  const { t } = useTranslation();
  const [shown, setShown] = useState(false);
  const comments = useMemo(() => listCardComments(card), [card.text, card.lineComments]);
  if (comments.length === 0) return null;
  const label = t('itemCard.comments.toggle', { count: comments.length });
  return (
    <div className="item-card-comments">
      <button
        type="button"
        className="item-card-comments-toggle"
        aria-pressed={shown}
        aria-label={label}
        title={label}
        // The card takes its own presses and clicks for focus, preview, drag and editing; this
        // button only shows the list.
        onPointerDown={(e) => e.stopPropagation()}
        onPointerUp={(e) => e.stopPropagation()}
        onClick={(e) => {
          e.stopPropagation();
          setShown((on) => !on);
        }}
        onDoubleClick={(e) => e.stopPropagation()}
      >
        <MessageSquareTextIcon className="item-card-comments-icon" aria-hidden="true" />
        <span aria-hidden="true">{comments.length}</span>
      </button>
      {shown ? (
        <ul className="item-card-comment-list" aria-label={t('itemCard.comments.listLabel')}>
          {comments.map((c, i) => (
            <li key={i} className={`item-card-comment item-card-comment-${c.kind}`}>
              <span className="item-card-comment-line">{t('itemCard.lineComment', { line: c.line })}</span>
              <span className="item-card-comment-text">{c.text || t('itemCard.comments.empty')}</span>
              {c.closed ? null : <span className="item-card-comment-warning">{t('itemCard.comments.unclosed')}</span>}
            </li>
          ))}
        </ul>
      ) : null}
    </div>
  );
}
