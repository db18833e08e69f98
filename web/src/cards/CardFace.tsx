// What a card shows when it is not being edited: its rendered text, the importance badge, a
// row with the due date and tags, and its comments behind their toggle.
import { useTranslation } from 'react-i18next';
import type { DocumentHandle } from '../bridge';
import { CardContent } from '../card-content';
import type { CueRendering } from '../card-content/types';
import { formatDueDate, normalizeTag, type Card, type CardSyntax, type CardViewOptions, type DocumentSettings } from '../document';
import { CardComments } from './CardComments';
import { tagStyle, visibleTags } from './tagDisplay';

export interface LeitnerControls {
  revealed: boolean;
  choice: 'wrong' | 'correct';
  onReveal: () => void;
  onChoose: (choice: 'wrong' | 'correct') => void;
  onAnswer: (choice: 'wrong' | 'correct') => void;
}

export interface CardFaceProps {
  item: Card;
  syntax: CardSyntax;
  options: CardViewOptions;
  compact: boolean;
  settings: DocumentSettings;
  boardName: string;
  handle: DocumentHandle | null;
  documentPath: string;
  /** The board's cue types and heading folds. */
  cues?: CueRendering | null;
  now: Date;
  onTagClick: (tag: string, append: boolean) => void;
  onInternalLink: (target: string) => void;
  leitner?: LeitnerControls | null;
  /** Raw mode: the edit text in a read-only field that opens the editor when activated. */
  raw?: { editText: string; onActivate: () => void } | null;
}

export function isOverdue(dueDate: string, now: Date): boolean {
  const dateOnly = /^\d{4}-\d{2}-\d{2}$/.test(dueDate);
  const due = new Date(dateOnly ? `${dueDate}T23:59:59` : dueDate);
  return !Number.isNaN(due.getTime()) && due.getTime() < now.getTime();
}

export function CardFace(props: CardFaceProps) {
  const { t } = useTranslation();
  const { item, options, settings } = props;
  const namespace = settings.playMode.namespace;
  const tags = visibleTags(item.tags, options.tagVisibility, namespace);
  const showDate = options.showDates && item.dueDate !== null;
  const overdue = showDate && isOverdue(item.dueDate!, props.now);
  const shownDate = showDate ? formatDueDate(item.dueDate!, settings.dateTimeFormat) : '';

  return (
    <div className="item-card-face">
      {options.showImportance && item.important > 0 ? (
        <span className={`item-card-importance item-card-importance-${item.important}`} aria-label={t('itemCard.importance', { level: item.important })}>
          {'!'.repeat(item.important)}
        </span>
      ) : null}
      {props.raw ? (
        <textarea
          className="item-card-raw"
          readOnly
          aria-label={t('itemCard.editorLabel')}
          value={props.raw.editText}
          onDoubleClick={props.raw.onActivate}
          onKeyDown={(e) => {
            if (e.key === 'Enter') {
              e.preventDefault();
              e.stopPropagation();
              props.raw!.onActivate();
            }
          }}
        />
      ) : (
        <CardContent
          text={item.text}
          options={{
            syntax: props.syntax,
            compact: props.compact,
            showImages: options.showImages,
            pdfDisplay: options.pdfDisplay,
            mermaidDisplay: options.mermaidDisplay,
            plotDisplay: options.plotDisplay,
            audioDisplay: options.audioDisplay,
            documentPath: props.documentPath,
            handle: props.handle,
            boardName: props.boardName,
            tags: item.tags,
            playNamespace: namespace,
            cardId: item.id,
            cues: props.cues ?? null,
            trackSource: true,
            onInternalLink: props.onInternalLink,
          }}
        />
      )}
      {showDate || tags.length > 0 ? (
        <div className="item-card-meta">
          {showDate ? (
            <span className={overdue ? 'item-card-due item-card-overdue' : 'item-card-due'}>
              {overdue ? t('itemCard.overdue', { date: shownDate }) : shownDate}
            </span>
          ) : null}
          {tags.map((tag) => (
            <button
              key={tag}
              type="button"
              className="item-card-tag"
              style={tagStyle(tag, settings.tagColours)}
              onClick={(e) => {
                e.stopPropagation();
                props.onTagClick(normalizeTag(tag), e.shiftKey);
              }}
            >
              #{normalizeTag(tag)}
            </button>
          ))}
        </div>
      ) : null}
      <CardComments card={item} />
      {props.leitner ? <LeitnerBar controls={props.leitner} /> : null}
    </div>
  );
}

function LeitnerBar({ controls }: { controls: LeitnerControls }) {
  const { t } = useTranslation();
  if (!controls.revealed) {
    return (
      <div className="item-card-leitner">
        <button type="button" onClick={(e) => (e.stopPropagation(), controls.onReveal())}>
          {t('itemCard.leitner.reveal')}
        </button>
      </div>
    );
  }
  return (
    <div className="item-card-leitner" role="group">
      {(['wrong', 'correct'] as const).map((choice) => (
        <button
          key={choice}
          type="button"
          aria-pressed={controls.choice === choice}
          onClick={(e) => {
            e.stopPropagation();
            controls.onAnswer(choice);
          }}
        >
          {t(`itemCard.leitner.${choice}`)}
        </button>
      ))}
      <button type="button" onClick={(e) => (e.stopPropagation(), controls.onReveal())}>
        {t('itemCard.leitner.hide')}
      </button>
    </div>
  );
}
