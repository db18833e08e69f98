// The body of the read view: the scope's boards and columns with the cards the read options
// let through, each with its metadata row and content, or as an editable raw card.
import { fontStyle } from '../theme/fonts';
import { cueRendering } from '../story-cues/rendering';
import { useEffect, type CSSProperties, type ReactNode } from 'react';
import { useTranslation } from 'react-i18next';
import { CardContent } from '../card-content';
import { formatDueDate, normalizeTag, type Card } from '../document';
import { handlePath } from '../document-handle';
import { useApp, type DocumentWindowState } from '../document-state';
import { ItemCard } from '../cards/ItemCard';
import { readSelection } from '../cards/selectionState';
import { tagStyle } from '../cards/tagDisplay';
import { sendAction } from '../cards/windowActions';
import { contributeReadViewCommands, type ReadAppearanceHandlers } from './readCommands';
import { useColumnDisplay } from './columnDisplay';
import { readOptionsFor, readViewContent, type ReadScope } from './readViewContent';
import './viewOptions.css';

export interface ReadViewBodyProps {
  /** Shown inside another surface: no appearance, no exit button, no palette commands. */
  embedded?: boolean;
  contentStyleOverride?: CSSProperties;
  headerControl?: ReactNode;
  /** The scope to show; the window's read-view scope when left out. */
  scope?: ReadScope;
  /** The read appearance menu and presets, whose commands the body offers to the palette. */
  appearance?: ReadAppearanceHandlers;
  /** A card's text in the selected story language, when it has a current translation. */
  translate?: (card: Card, language: string) => string | null;
}

export function windowReadScope(state: Pick<DocumentWindowState, 'readView'>): ReadScope {
  const { scope, activeColumns } = state.readView;
  if (scope.kind === 'column') return { kind: 'column', columnId: scope.columnId };
  return activeColumns.length > 0 ? { kind: 'columns', columnIds: activeColumns } : { kind: 'board' };
}

export function ReadViewBody(props: ReadViewBodyProps) {
  const { t } = useTranslation();
  const { state, session } = useApp();
  const scope = props.scope ?? windowReadScope(state);
  const display = useColumnDisplay(scope.kind === 'column' ? scope.columnId : null);
  const options = display?.read ?? readOptionsFor(state, scope);
  const selectedIds = readSelection(state.selection)?.itemIds ?? new Set<string>();
  const content = readViewContent({ boards: state.boards, activeBoard: state.activeBoard, settings: state.settings, scope, options, selectedIds });
  const language = state.storyTranslation.language;
  const languages = state.settings.documentTranslation.targetLanguages;
  const documentPath = handlePath(state.documentHandle);
  const namespace = state.settings.playMode.namespace;
  const { appearance, embedded } = props;

  useEffect(() => (!embedded && appearance ? contributeReadViewCommands(appearance) : undefined), [embedded, appearance]);

  const columnsShown = content.reduce((n, b) => n + b.columns.length, 0);
  const metadata = (card: Card) => {
    if (options.rawMode) return null;
    const parts: ReactNode[] = [];
    if (options.showImportance && card.important > 0) parts.push(<span key="importance" className="read-view-importance">{'!'.repeat(card.important)}</span>);
    if (options.showDates && card.dueDate) parts.push(<span key="date">{formatDueDate(card.dueDate, state.settings.dateTimeFormat)}</span>);
    if (options.showTags) {
      for (const tag of card.tags) {
        parts.push(
          <span key={`tag:${tag}`} className="read-view-tag" style={tagStyle(tag, state.settings.tagColours)}>
            #{normalizeTag(tag)}
          </span>,
        );
      }
    }
    return parts.length > 0 ? <div className="read-view-meta">{parts}</div> : null;
  };

  return (
    <div className="read-view-body" style={embedded ? undefined : props.contentStyleOverride} data-embedded={embedded ? 'true' : undefined}>
      {props.headerControl}
      {languages.length > 0 ? (
        <label className="read-view-language">
          {t('readView.language')}{' '}
          <select value={language ?? ''} onChange={(e) => session.dispatch({ type: 'SET_STORY_LANGUAGE', language: e.target.value || null })}>
            <option value="">{t('readView.original')}</option>
            {languages.map((code) => (
              <option key={code} value={code}>
                {code}
              </option>
            ))}
          </select>
        </label>
      ) : null}
      {columnsShown === 0 ? (
        <p className="read-view-empty">{t(scope.kind === 'column' ? 'readView.columnEmpty' : 'readView.nothingToShow')}</p>
      ) : (
        content.map(({ board, boardIndex, columns }) => (
          <section key={board.id} className="read-view-board" aria-label={board.name}>
            {content.length > 1 ? <h2>{board.name}</h2> : null}
            {columns.map(({ column, columnIndex, cards }) => (
              <section key={column.id} className="read-view-column" aria-label={column.name}>
                <h3>{column.name}</h3>
                {cards.length === 0 ? <p className="read-view-empty">{t('readView.columnEmpty')}</p> : null}
                {cards.map(({ card, itemIndex, syntax }, i) => {
                  const translated = language ? (props.translate?.(card, language) ?? null) : null;
                  const shownText = translated && translated.trim() !== '' ? translated : null;
                  return (
                    <article
                      key={card.id}
                      className={options.showSeparators && i > 0 ? 'read-view-card read-view-separated' : 'read-view-card'}
                      data-card-id={card.id}
                      style={fontStyle(board.settings.typography.readView, syntax === 'fountain')}
                      data-translated={shownText ? 'true' : undefined}
                    >
                      {metadata(card)}
                      {options.rawMode ? (
                        <ItemCard item={card} boardIndex={boardIndex} columnIndex={columnIndex} itemIndex={itemIndex} visiblePosition={i + 1} reading={{ raw: true }} />
                      ) : (
                        <CardContent
                          text={shownText ?? card.text}
                          options={{
                            syntax,
                            showImages: options.showImages,
                            pdfDisplay: options.pdfDisplay,
                            mermaidDisplay: options.mermaidDisplay,
                            plotDisplay: options.plotDisplay,
                            audioDisplay: options.audioDisplay,
                            flattenInstances: options.flattenInstances,
                            documentPath,
                            handle: state.documentHandle,
                            boardName: board.name,
                            tags: card.tags,
                            playNamespace: namespace,
                            cardId: card.id,
                            cues: cueRendering(state.settings, board, 'read'),
                          }}
                        />
                      )}
                      {shownText ? <span className="read-view-translated">{t('readView.translated')}</span> : null}
                    </article>
                  );
                })}
              </section>
            ))}
          </section>
        ))
      )}
      {!embedded ? (
        <button type="button" className="read-view-exit" onClick={() => sendAction(session.dispatch, { type: 'EXIT_READ_VIEW' })}>
          {t('readView.exit')}
        </button>
      ) : null}
    </div>
  );
}
