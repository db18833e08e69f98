// The floating find-and-replace panel: the query and its options, the counter and steps, the
// replace field, and a preview of the current match. The board passes the active board as its
// scope; the story map passes its own scope, membership and reveal.
import { useEffect, useLayoutEffect, useMemo, useRef, useState, type KeyboardEvent } from 'react';
import { useTranslation } from 'react-i18next';
import type { BoardAction } from '../board/boardDispatch';
import type { Board } from '../document';
import { commitOpenCardEditors, openCardEditors } from '../workspace-commands';
import { XIcon } from '../icons';
import { clearHighlights, paintHighlights } from './highlights';
import { findMatches, type FindMatch, type FindScope } from './matches';
import { readFindState, readMapScope, writeFindState, writeMapScope, type FindReplaceState, type MapScope } from './panelState';
import { buildFindPattern } from './pattern';
import { planReplacement, positionAfterReplace } from './replace';
import './findReplace.css';

export interface StoryMapFindHost {
  visibleBoardIds: readonly string[];
  membership: ReadonlyMap<string, string>;
  canReplace: boolean;
  onReveal: (cardId: string) => void;
}

export interface FindReplacePanelProps {
  getBoards: () => Board[];
  boards: Board[];
  activeBoard: number;
  /** Names the document, so a different one starts on its first match. */
  documentKey: string;
  locked: boolean;
  dispatch: (action: BoardAction) => void;
  reveal: (match: FindMatch) => void;
  onClose: () => void;
  /** Present when the story map hosts the panel. */
  storyMap?: StoryMapFindHost;
  /** Bumped by the shortcut while the panel is open: focus the find field again. */
  focusRequest?: number;
}

const BEFORE = 32;
const AFTER = 64;

function draftInConflict(): boolean {
  return openCardEditors().some((e) => e.inConflict?.());
}

export function previewOf(match: FindMatch): { before: string; match: string; after: string } {
  const from = Math.max(0, match.start - BEFORE);
  const to = Math.min(match.text.length, match.end + AFTER);
  return {
    before: (from > 0 ? '…' : '') + match.text.slice(from, match.start),
    match: match.text.slice(match.start, match.end),
    after: match.text.slice(match.end, to) + (to < match.text.length ? '…' : ''),
  };
}

export function FindReplacePanel(props: FindReplacePanelProps) {
  const { t } = useTranslation();
  const { boards, storyMap } = props;
  const [state, setState] = useState<FindReplaceState>(readFindState);
  const [mapScope, setMapScope] = useState<MapScope>(readMapScope);
  const [placed, setPlaced] = useState({ key: '', index: 0 });
  const [notice, setNotice] = useState<string | null>(draftInConflict() ? t('findReplace.draftConflict') : null);
  const findField = useRef<HTMLInputElement>(null);

  const update = (patch: Partial<FindReplaceState>) =>
    setState((s) => {
      const next = { ...s, ...patch };
      writeFindState(next);
      return next;
    });

  const pattern = useMemo(() => buildFindPattern(state.query, state), [state.query, state.caseSensitive, state.wholeWord, state.regex]);
  const scope: FindScope = useMemo(() => {
    if (!storyMap) return { boardIndices: [props.activeBoard] };
    if (mapScope === 'all') return {};
    const ids = mapScope === 'visible' && storyMap.visibleBoardIds.length > 0 ? storyMap.visibleBoardIds : [boards[props.activeBoard]?.id ?? ''];
    return { boardIds: new Set(ids), membership: storyMap.membership };
  }, [storyMap, mapScope, props.activeBoard, boards]);
  const matches = useMemo(() => (pattern.kind === 'pattern' ? findMatches(boards, pattern.regex, scope) : []), [boards, pattern, scope]);

  // A new search, other options, another scope or another document start on the first match.
  const key = [props.documentKey, storyMap ? 'map' : 'board', state.query, state.caseSensitive, state.wholeWord, state.regex, storyMap ? mapScope : props.activeBoard, storyMap?.visibleBoardIds.join(',') ?? ''].join('\u0000');
  const position = placed.key === key ? placed.index : 0;
  const setPosition = (index: number) => setPlaced({ key, index });
  const current = matches.length === 0 ? null : matches[Math.min(position, matches.length - 1)]!;

  // The current match is always brought into view.
  const revealed = useRef<string | null>(null);
  useEffect(() => {
    if (!current) {
      revealed.current = null;
      return;
    }
    const id = `${current.itemId}:${current.kind}:${current.tagIndex ?? ''}:${current.start}`;
    if (revealed.current === id || draftInConflict()) return;
    revealed.current = id;
    if (storyMap) storyMap.onReveal(current.itemId);
    else props.reveal(current);
  }, [current, storyMap, props.reveal]);

  // Highlights follow the page: recomputed once a frame after it changes, gone with the panel.
  const cardIds = useMemo(() => new Set(matches.map((m) => m.itemId)), [matches]);
  useEffect(() => {
    const regex = pattern.kind === 'pattern' ? pattern.regex : null;
    let frame: number | null = null;
    const paint = () => {
      frame = null;
      paintHighlights({ regex, cardIds, currentCardId: current?.itemId ?? null });
    };
    paint();
    const observer = typeof MutationObserver === 'undefined' ? null : new MutationObserver(() => {
      if (frame === null) frame = requestAnimationFrame(paint);
    });
    observer?.observe(document.body, { childList: true, subtree: true, characterData: true });
    return () => {
      observer?.disconnect();
      if (frame !== null) cancelAnimationFrame(frame);
    };
  }, [pattern, cardIds, current?.itemId]);
  useEffect(() => () => clearHighlights(), []);

  useLayoutEffect(() => {
    findField.current?.focus();
    findField.current?.select();
  }, [props.focusRequest]);

  const step = (delta: number) => {
    if (matches.length === 0) return;
    const at = Math.min(position, matches.length - 1);
    setPosition((at + delta + matches.length) % matches.length);
  };

  const canReplace = !props.locked && (storyMap?.canReplace ?? true);

  const replace = (all: boolean) => {
    if (!canReplace || !current) return;
    const before = props.getBoards();
    if (!commitOpenCardEditors()) {
      setNotice(t('findReplace.draftConflict'));
      return;
    }
    if (props.getBoards() !== before || before !== boards) {
      setNotice(t('findReplace.resultsChanged'));
      return;
    }
    setNotice(null);
    const chosen = all ? matches : [current];
    const edits = planReplacement(boards, chosen, state.replace);
    if (edits.length === 0) {
      if (!all) step(1);
      return;
    }
    props.dispatch({ type: 'REPLACE_CARD_CONTENT', edits, expectedBoards: boards });
    if (all || pattern.kind !== 'pattern') return;
    const next = findMatches(props.getBoards(), pattern.regex, scope);
    setPosition(positionAfterReplace(next, current, state.replace));
  };

  const onFindKey = (event: KeyboardEvent<HTMLInputElement>) => {
    if (event.key !== 'Enter' || event.nativeEvent.isComposing) return;
    event.preventDefault();
    step(event.shiftKey ? -1 : 1);
  };
  const onReplaceKey = (event: KeyboardEvent<HTMLInputElement>) => {
    if (event.key !== 'Enter' || event.nativeEvent.isComposing) return;
    event.preventDefault();
    replace(event.shiftKey);
  };
  const onPanelKey = (event: KeyboardEvent<HTMLDivElement>) => {
    if (event.key !== 'Escape' || event.nativeEvent.isComposing) return;
    event.preventDefault();
    event.stopPropagation();
    props.onClose();
  };

  const counter =
    pattern.kind === 'none'
      ? t('findReplace.noSearch')
      : matches.length === 0
        ? t('findReplace.noResults')
        : t('findReplace.counter', { current: Math.min(position, matches.length - 1) + 1, total: matches.length });
  const toggle = (field: 'caseSensitive' | 'wholeWord' | 'regex') => update({ [field]: !state[field] });
  const preview = current ? previewOf(current) : null;
  const place = current ? `${boards[current.boardIndex]?.name ?? ''} / ${boards[current.boardIndex]?.columns[current.columnIndex]?.name ?? ''}${current.kind === 'tag' ? ` · ${t('findReplace.tag')}` : ''}` : '';

  return (
    <div className="find-replace" role="region" aria-label={t('findReplace.region')} data-workspace-tool="" data-find-replace="" onKeyDown={onPanelKey}>
      {storyMap ? (
        <div className="find-replace-row" role="radiogroup" aria-label={t('findReplace.scope.label')}>
          {(['all', 'visible', 'active'] as const).map((s) => (
            <button key={s} type="button" role="radio" aria-checked={mapScope === s} className="find-replace-toggle" onClick={() => {
              setMapScope(s);
              writeMapScope(s);
            }}>
              {t(`findReplace.scope.${s}`)}
            </button>
          ))}
        </div>
      ) : null}
      <div className="find-replace-row">
        <button type="button" className="find-replace-toggle" aria-expanded={state.showReplace} aria-label={t(state.showReplace ? 'findReplace.hideReplace' : 'findReplace.showReplace')} title={t(state.showReplace ? 'findReplace.hideReplace' : 'findReplace.showReplace')} onClick={() => update({ showReplace: !state.showReplace })}>
          {state.showReplace ? '▾' : '▸'}
        </button>
        <input
          ref={findField}
          className="find-replace-field"
          data-invalid={pattern.kind === 'invalid' ? 'true' : undefined}
          aria-invalid={pattern.kind === 'invalid'}
          aria-label={t('findReplace.findPlaceholder')}
          placeholder={t('findReplace.findPlaceholder')}
          value={state.query}
          onChange={(e) => update({ query: e.target.value })}
          onKeyDown={onFindKey}
        />
        <button type="button" className="find-replace-toggle" aria-pressed={state.caseSensitive} title={t('findReplace.matchCase')} aria-label={t('findReplace.matchCase')} onClick={() => toggle('caseSensitive')}>Aa</button>
        <button type="button" className="find-replace-toggle" aria-pressed={state.wholeWord} title={t('findReplace.wholeWord')} aria-label={t('findReplace.wholeWord')} onClick={() => toggle('wholeWord')}><u>ab</u></button>
        <button type="button" className="find-replace-toggle" aria-pressed={state.regex} title={t('findReplace.regex')} aria-label={t('findReplace.regex')} onClick={() => toggle('regex')}>.*</button>
        <span className="find-replace-counter" role="status" data-find-counter="">
          {pattern.kind === 'invalid' ? t('findReplace.invalid') : counter}
        </span>
        <button type="button" className="find-replace-toggle" aria-label={t('findReplace.previous')} title={t('findReplace.previous')} disabled={matches.length === 0} onClick={() => step(-1)}>↑</button>
        <button type="button" className="find-replace-toggle" aria-label={t('findReplace.next')} title={t('findReplace.next')} disabled={matches.length === 0} onClick={() => step(1)}>↓</button>
        <button type="button" className="find-replace-toggle" aria-label={t('findReplace.close')} title={t('findReplace.close')} onClick={props.onClose}>
          <XIcon size={14} aria-hidden="true" />
        </button>
      </div>
      {state.showReplace ? (
        <div className="find-replace-row">
          <input
            className="find-replace-field"
            aria-label={t('findReplace.replacePlaceholder')}
            placeholder={t('findReplace.replacePlaceholder')}
            value={state.replace}
            disabled={!canReplace}
            onChange={(e) => update({ replace: e.target.value })}
            onKeyDown={onReplaceKey}
          />
          <button type="button" className="tm-button" disabled={!canReplace || !current} onClick={() => replace(false)}>{t('findReplace.replace')}</button>
          <button type="button" className="tm-button" disabled={!canReplace || !current} onClick={() => replace(true)}>{t('findReplace.replaceAll')}</button>
        </div>
      ) : null}
      {notice ? <div className="find-replace-notice" role="alert">{notice}</div> : null}
      {preview ? (
        <div className="find-replace-preview" data-find-preview="">
          <div className="find-replace-place">{place}</div>
          <div>
            {preview.before}
            <mark>{preview.match}</mark>
            {preview.after}
          </div>
        </div>
      ) : null}
    </div>
  );
}
