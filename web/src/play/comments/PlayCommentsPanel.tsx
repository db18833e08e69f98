// Review comments while playing: the current line's or beat's comment as a Markdown draft saved
// to the card, the beat's line comments, and every comment of the playthrough.
import { useCallback, useEffect, useLayoutEffect, useRef, useState, type PointerEvent as ReactPointerEvent } from 'react';
import { useTranslation } from 'react-i18next';
import { CardContent } from '../../card-content';
import { FloatingPanel, FloatingPanelTitle } from '../../ui';
import type { PlayDocument, PlayNode } from '../../story/playDocument';
import type { CommentUpdateRequest, PlayRequestAnswer } from './commentUpdate';
import { beatCommentCount, beatTitle, blockText, commentAt, documentCommentCount, lineCommentsOf, normaliseComment } from './commentValues';
import {
  BOTTOM_SHEET_BELOW,
  clampGeometry,
  defaultGeometry,
  readStoredGeometry,
  storeGeometry,
  type PanelGeometry,
} from './panelGeometry';
import { targetKey, useCommentSaver, type CommentTarget } from './useCommentSaver';
import './comments.css';

export type CommentTab = 'line' | 'beat' | 'all';
type Status = 'idle' | 'saving' | 'saved' | 'error';

export interface PlayCommentsPanelProps {
  doc: PlayDocument;
  /** The document being played. */
  documentPath: string;
  boardName: string;
  node: PlayNode;
  /** The single line the player shows, or null while it shows the whole beat. */
  lineIndex: number | null;
  editable: boolean;
  onClose(): void;
  onUpdateComment(request: CommentUpdateRequest): Promise<PlayRequestAnswer>;
  onPlayFromHere(nodeId: string, lineIndex: number | null): void;
  onRevealCard?(cardId: string): void;
  /** The size of the area the panel floats in (default: the window). */
  container?: { width: number; height: number };
  storage?: Storage | null;
}

function useWindowSize(given?: { width: number; height: number }) {
  const [size, setSize] = useState(() => ({ width: window.innerWidth, height: window.innerHeight }));
  useEffect(() => {
    if (given) return;
    const onResize = () => setSize({ width: window.innerWidth, height: window.innerHeight });
    window.addEventListener('resize', onResize);
    return () => window.removeEventListener('resize', onResize);
  }, [given]);
  return given ?? size;
}

// A device whose main pointer is a finger gets the sheet too.
const coarsePointer = () => typeof window.matchMedia === 'function' && window.matchMedia('(pointer: coarse)').matches;

function Preview({ text }: { text: string }) {
  // Comments may come from shared documents: the card's sanitised Markdown, without images.
  return <CardContent text={text} options={{ syntax: 'markdown', showImages: false }} className="tm-comment-markdown" />;
}

const firstTwoLines = (text: string) => text.split('\n').slice(0, 2).join('\n');

export function PlayCommentsPanel(props: PlayCommentsPanelProps) {
  const { t } = useTranslation();
  const { doc, node } = props;
  const storage = props.storage === undefined ? (typeof localStorage !== 'undefined' ? localStorage : null) : props.storage;

  const [tab, setTab] = useState<CommentTab>(() => (props.lineIndex !== null ? 'line' : 'beat'));
  const [shownLine, setShownLine] = useState(props.lineIndex);
  // The panel follows the player between a line and the whole beat (unless it lists them all).
  if (shownLine !== props.lineIndex) {
    setShownLine(props.lineIndex);
    if (tab !== 'all') {
      if (props.lineIndex === null && tab === 'line') setTab('beat');
      else if (props.lineIndex !== null && shownLine === null && tab === 'beat') setTab('line');
    }
  }
  const activeTab: CommentTab = tab === 'line' && props.lineIndex === null ? 'beat' : tab;

  const nodeDocument = node.source.documentPath ?? props.documentPath;
  const sameDocument = nodeDocument === props.documentPath;
  const target: CommentTarget = {
    cardId: node.source.cardId,
    documentPath: nodeDocument,
    lineIndex: activeTab === 'line' ? props.lineIndex : null,
    canEdit: props.editable && sameDocument,
  };
  const key = targetKey(target);
  const stored = commentAt(node, target.lineIndex);

  const [loadedKey, setLoadedKey] = useState(key);
  const [draft, setDraft] = useState(stored ?? '');
  const [saved, setSaved] = useState<string | null>(stored);
  const [status, setStatus] = useState<Status>('idle');
  const [error, setError] = useState<string | null>(null);
  const [previewing, setPreviewing] = useState(false);
  const { save, forget } = useCommentSaver(props.onUpdateComment);

  // What the silent saves of a target change and of closing need, as it stands now.
  const live = useRef({ target, draft, saved, key });

  const saveTarget = useCallback(
    async (which: CommentTarget, text: string, savedValue: string | null, visible: boolean) => {
      const whichKey = targetKey(which);
      const pending = save(which, text, savedValue);
      if (visible) setStatus((s) => (normaliseComment(text) !== savedValue && which.canEdit ? 'saving' : s));
      const outcome = await pending;
      if (!outcome.sent) {
        if (visible) setStatus((s) => (s === 'saving' ? 'idle' : s));
        return;
      }
      const stillShown = live.current.key === whichKey;
      if (outcome.answer.ok) {
        if (stillShown) {
          setSaved(outcome.value);
          if (visible) setStatus('saved');
        }
      } else if (stillShown || visible) {
        setStatus('error');
        setError(outcome.answer.message || t('playMode.comments.failed'));
      }
    },
    [save, t],
  );

  // A new target: the old one's draft is saved quietly, the new one's comment loaded.
  if (loadedKey !== key) {
    const old = live.current;
    if (old.key === loadedKey && normaliseComment(old.draft) !== old.saved) {
      // Sent once this render is over, not while it runs.
      queueMicrotask(() => void saveTarget(old.target, old.draft, old.saved, false));
    }
    setLoadedKey(key);
    setDraft(stored ?? '');
    setSaved(stored);
    setStatus('idle');
    setError(null);
    setPreviewing(false);
  }

  live.current = loadedKey === key ? { target, draft, saved, key } : live.current;

  // Someone else changed the stored comment: take it, unless there are edits of our own.
  const unsaved = normaliseComment(draft) !== saved;
  if (loadedKey === key && stored !== saved && !unsaved && status !== 'saving') {
    setDraft(stored ?? '');
    setSaved(stored);
    forget();
  }

  // Closing or unmounting saves what was typed.
  useEffect(
    () => () => {
      const now = live.current;
      if (normaliseComment(now.draft) !== now.saved) void saveTarget(now.target, now.draft, now.saved, false);
    },
    [saveTarget],
  );

  const close = () => props.onClose();

  const removeCurrent = () => {
    setDraft('');
    void saveTarget(target, '', saved, true);
  };
  const removeOther = async (cardId: string, documentPath: string, lineIndex: number | null, stored: string) => {
    const other: CommentTarget = { cardId, documentPath, lineIndex, canEdit: props.editable && documentPath === props.documentPath };
    if (targetKey(other) === key) return removeCurrent();
    const outcome = await save(other, null, stored);
    if (outcome.sent && !outcome.answer.ok) {
      setStatus('error');
      setError(outcome.answer.message || t('playMode.comments.failed'));
    }
  };
  const playFrom = (nodeId: string, lineIndex: number | null) => {
    const now = live.current;
    if (normaliseComment(now.draft) !== now.saved) void saveTarget(now.target, now.draft, now.saved, false);
    props.onPlayFromHere(nodeId, lineIndex);
  };

  // Geometry: a sheet on narrow windows and touch devices, else a panel that floats.
  const container = useWindowSize(props.container);
  const sheet = container.width < BOTTOM_SHEET_BELOW || coarsePointer();
  const [geometry, setGeometry] = useState<PanelGeometry>(() => readStoredGeometry(storage) ?? defaultGeometry(container.width));
  const shownGeometry = clampGeometry(geometry, container.width, container.height);
  const geometryRef = useRef(shownGeometry);
  geometryRef.current = shownGeometry;
  useLayoutEffect(() => {
    setGeometry((g) => clampGeometry(g, container.width, container.height));
  }, [container.width, container.height]);
  const startPointer = (event: ReactPointerEvent, mode: 'move' | 'resize') => {
    if (sheet || event.button !== 0) return;
    if (mode === 'move' && (event.target as Element).closest('button')) return;
    event.preventDefault();
    const start = { x: event.clientX, y: event.clientY, g: geometryRef.current };
    const move = (e: PointerEvent) => {
      const dx = e.clientX - start.x;
      const dy = e.clientY - start.y;
      const next = mode === 'move'
        ? { ...start.g, x: start.g.x + dx, y: start.g.y + dy }
        : { ...start.g, width: start.g.width + dx, height: start.g.height + dy };
      setGeometry(clampGeometry(next, container.width, container.height));
    };
    const up = () => {
      window.removeEventListener('pointermove', move);
      window.removeEventListener('pointerup', up);
      storeGeometry(storage, geometryRef.current);
    };
    window.addEventListener('pointermove', move);
    window.addEventListener('pointerup', up);
  };

  const boardOf = (n: PlayNode) => n.source.boardName ?? props.boardName;
  const lineNumber = (target.lineIndex ?? 0) + 1;
  const lineTitle = target.lineIndex !== null ? blockText(node.content[target.lineIndex]) || beatTitle(node) : beatTitle(node);
  const location =
    `${boardOf(node)} › ${node.source.columnName} › ${lineTitle}` +
    (target.lineIndex !== null ? ` · ${t('playMode.comments.line', { number: lineNumber })}` : '');
  const beatCount = beatCommentCount(node);
  const allCount = documentCommentCount(doc);
  const canSave = target.canEdit && unsaved && status !== 'saving';
  const canRemove = target.canEdit && (draft.trim() !== '' || saved !== null);

  const editor = (
    <>
      <div className="tm-comment-location">{location}</div>
      {!sameDocument && <p className="tm-comment-note">{t('playMode.comments.includedNote')}</p>}
      {sameDocument && !props.editable && <p className="tm-comment-note">{t('playMode.comments.readOnlyNote')}</p>}
      <div className="tm-comment-bar">
        <button type="button" aria-pressed={!previewing} onClick={() => setPreviewing(false)}>{t('playMode.comments.edit')}</button>
        <button type="button" aria-pressed={previewing} onClick={() => setPreviewing(true)}>{t('playMode.comments.preview')}</button>
        <span className={`tm-comment-status${status === 'error' ? ' tm-comment-status-error' : ''}`} role="status">
          {status === 'saving' ? t('playMode.comments.saving') : status === 'saved' ? t('playMode.comments.saved') : status === 'error' ? t('playMode.comments.failed') : ''}
        </span>
      </div>
      {previewing || !target.canEdit ? (
        draft.trim() === '' ? (
          <p className="tm-comment-empty">{t(target.lineIndex !== null ? 'playMode.comments.noLineComment' : 'playMode.comments.noBeatComment')}</p>
        ) : (
          <Preview text={draft} />
        )
      ) : (
        <textarea
          className="tm-comment-text"
          aria-label={t('playMode.comments.comment')}
          value={draft}
          placeholder={t(target.lineIndex !== null ? 'playMode.comments.placeholderLine' : 'playMode.comments.placeholderBeat')}
          onChange={(e) => setDraft(e.target.value)}
          onBlur={() => void saveTarget(target, draft, saved, true)}
        />
      )}
    </>
  );

  const lineList = activeTab === 'beat' && (() => {
    const lines = lineCommentsOf(node);
    return (
      <section className="tm-comment-lines" aria-label={t('playMode.comments.lineComments', { count: lines.length })}>
        <h3>{t('playMode.comments.lineComments', { count: lines.length })}</h3>
        {lines.length === 0 ? (
          <p className="tm-comment-empty">{t('playMode.comments.noLineComments')}</p>
        ) : (
          <ul>
            {lines.map(([index, text]) => (
              <li key={index}>
                <div>{t('playMode.comments.lineEntry', { number: index + 1, text: blockText(node.content[index]) })}</div>
                <Preview text={text} />
                {target.canEdit && (
                  <button type="button" aria-label={t('playMode.comments.removeFromLine', { number: index + 1 })}
                    onClick={() => void removeOther(node.source.cardId, nodeDocument, index, text)}>×</button>
                )}
                <button type="button" onClick={() => {
                  playFrom(node.id, index);
                  setTab('line');
                }}>{t('playMode.comments.editLine')}</button>
              </li>
            ))}
          </ul>
        )}
      </section>
    );
  })();

  const allList = (() => {
    if (activeTab !== 'all') return null;
    const entries = doc.nodes.flatMap((n) => {
      const beat = normaliseComment(n.comment);
      const out: { node: PlayNode; lineIndex: number | null; text: string }[] = beat !== null ? [{ node: n, lineIndex: null, text: beat }] : [];
      for (const [index, text] of lineCommentsOf(n)) out.push({ node: n, lineIndex: index, text });
      return out;
    });
    if (entries.length === 0) return <p className="tm-comment-empty">{t('playMode.comments.none')}</p>;
    return (
      <ul className="tm-comment-all">
        {entries.map((entry) => {
          const entryDocument = entry.node.source.documentPath ?? props.documentPath;
          const entryKey = targetKey({ cardId: entry.node.source.cardId, documentPath: entryDocument, lineIndex: entry.lineIndex });
          const isCurrent = entryKey === key;
          const same = entryDocument === props.documentPath;
          const title = entry.lineIndex !== null
            ? blockText(entry.node.content[entry.lineIndex]) || beatTitle(entry.node)
            : beatTitle(entry.node);
          const where = entry.lineIndex !== null ? t('playMode.comments.line', { number: entry.lineIndex + 1 }) : t('playMode.comments.beat');
          return (
            <li key={entryKey} data-current={isCurrent ? '' : undefined}>
              <div className="tm-comment-location">{`${boardOf(entry.node)} › ${entry.node.source.columnName}`}</div>
              <div className="tm-comment-entry-title">{`${title} · ${where}`}</div>
              <div className="tm-comment-entry-text">{firstTwoLines(isCurrent ? draft : entry.text)}</div>
              {props.editable && same && (
                <button type="button" onClick={() => void removeOther(entry.node.source.cardId, entryDocument, entry.lineIndex, entry.text)}>
                  {t('playMode.comments.removeComment')}
                </button>
              )}
              {same && props.onRevealCard && (
                <button type="button" onClick={() => props.onRevealCard!(entry.node.source.cardId)}>{t('playMode.comments.showCard')}</button>
              )}
              <button type="button" onClick={() => playFrom(entry.node.id, entry.lineIndex)}>{t('playMode.comments.playFromHere')}</button>
            </li>
          );
        })}
      </ul>
    );
  })();

  const style = sheet
    ? undefined
    : { left: shownGeometry.x, top: shownGeometry.y, width: shownGeometry.width, height: shownGeometry.height };
  return (
    <FloatingPanel onClose={close} className={`tm-comments ${sheet ? 'tm-comments-sheet' : 'tm-comments-floating'}`}
      style={style} data-layout={sheet ? 'sheet' : 'floating'}>
      <div className="tm-comments-head" onPointerDown={(e) => startPointer(e, 'move')}>
        <span><span aria-hidden="true">◆ </span><FloatingPanelTitle asChild><span>{t('playMode.comments.title')}</span></FloatingPanelTitle></span>
        <button type="button" aria-label={t('playMode.comments.close')} onClick={close}>×</button>
      </div>
      <div className="tm-comments-tabs" role="tablist">
        <button type="button" role="tab" aria-selected={activeTab === 'line'} disabled={props.lineIndex === null} onClick={() => setTab('line')}>
          {t('playMode.comments.tabLine')}
        </button>
        <button type="button" role="tab" aria-selected={activeTab === 'beat'} onClick={() => setTab('beat')}>
          {t('playMode.comments.tabBeat', { count: beatCount })}
        </button>
        <button type="button" role="tab" aria-selected={activeTab === 'all'} onClick={() => setTab('all')}>
          {t('playMode.comments.tabAll', { count: allCount })}
        </button>
      </div>
      <div className="tm-comments-body">
        {activeTab === 'all' ? allList : (
          <>
            {editor}
            {lineList}
          </>
        )}
        {status === 'error' && error && <p className="tm-comment-error" role="alert">{error}</p>}
      </div>
      {activeTab !== 'all' && (
        <div className="tm-comments-foot">
          <button type="button" title={t('playMode.comments.removeTitle')} disabled={!canRemove} onClick={removeCurrent}>
            {`× ${t('playMode.comments.remove')}`}
          </button>
          <button type="button" disabled={!canSave} onClick={() => void saveTarget(target, draft, saved, true)}>
            {t('playMode.comments.save')}
          </button>
        </div>
      )}
      {!sheet && <div className="tm-comments-corner" aria-hidden="true" onPointerDown={(e) => startPointer(e, 'resize')}>◢</div>}
    </FloatingPanel>
  );
}
