// The comments written inside the card text, listed read-only by their source line.
import { useEffect } from 'react';
import { useTranslation } from 'react-i18next';
import type { PlayNode } from '../../story/playDocument';

export function InlineCommentsPanel({ node, onClose }: { node: PlayNode; onClose: () => void }) {
  const { t } = useTranslation();
  const comments = node.inlineComments ?? [];
  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if (event.key !== 'Escape') return;
      event.preventDefault();
      onClose();
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, [onClose]);
  return (
    <section className="tm-play-panel tm-play-inline-comments" aria-label={t('playMode.inlineComments.button')}>
      <div className="tm-play-panel-head">
        <span>{`${t('playMode.inlineComments.button')} — ${node.label || node.id}`}</span>
        <button type="button" aria-label={t('playMode.inlineComments.close')} onClick={onClose}>×</button>
      </div>
      {comments.length === 0 ? (
        <p>{t('playMode.inlineComments.none')}</p>
      ) : (
        <ul>
          {comments.map((c, i) => (
            <li key={i}>
              <div className="tm-play-inline-line">{t('playMode.inlineComments.sourceLine', { line: c.line })}</div>
              <div className="tm-play-inline-text">{c.text.trim() === '' ? t('playMode.inlineComments.empty') : c.text}</div>
              {c.kind === 'block' && !c.closed && <div role="alert">{t('playMode.inlineComments.unclosed')}</div>}
            </li>
          ))}
        </ul>
      )}
    </section>
  );
}
