// The linear view: card prose one after another in the chosen sequence, with totals, pages of
// 100, the story path's status and branches, and export of what is shown.
import { useEffect, useLayoutEffect, useMemo, useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';
import type { Board, Card, Column, DocumentSettings } from '../../document';
import type { NarrativeAnalysis } from '../../story/playDocument';
import { ToolbarMenu } from '../../ui';
import { exportActionOf, exportActionsFor, wholeBoardCards, type ExportFormat, type ExportScope } from './cardExport';
import type { CardDisplayOverrides, QuickExport } from '../model/preferences';
import { Passage } from './Passage';
import { passageDisplay } from './passageOptions';
import { keptScrollTop, readerScroll, readerScroller, shownPage, type ClickedPassage, type TurnedPage } from './scrollKeeping';
import { sequenceCards, type ReadingSequence } from './sequence';
import { choiceKey, storyPath, type ReadingPath } from './storyPath';
import { createStoryPath, useStoryPathStore } from './storyPathStore';
import { useStore } from 'zustand';
import type { ReaderShown } from './readerTrail';
import type { DocumentHandle } from '../../bridge';
import { cueRendering } from '../../story-cues/rendering';
import { showCue, type CueTarget } from './cueJump';
import { LOCAL_TOTALS_LIMIT, localTotals, readerStatsCounter, TotalsCache, type ReaderTotals, type TotalsCounter } from './totals';

export const PAGE_SIZE = 100;

export interface LinearViewProps {
  boards: readonly Board[];
  settings: DocumentSettings;
  selection: readonly string[];
  exact: boolean;
  /** The cards of the set being read, when a set is read. */
  setCards: readonly string[] | null;
  analysis: NarrativeAnalysis | null;
  counts: { words: boolean; chars: boolean; readingTime: boolean };
  headers: boolean;
  separators: boolean;
  /** Counts sequences above 2,000 cards; the reader-statistics worker when not given. */
  counter?: TotalsCounter;
  documentHandle?: DocumentHandle | null;
  /** The board a "Whole board" export takes its cards from. */
  activeBoard?: Board | null;
  /** The export action offered first; the one last used becomes it. */
  quickExport?: QuickExport;
  onQuickExport?(quick: QuickExport): void;
  /** The reader's own display options over the read view's. */
  readerDisplay?: CardDisplayOverrides;
  /** A cue chosen in the Cues panel: shown once its card is selected and its passage drawn. */
  cueJump?: CueJump | null;
  onSelectCard(id: string): void;
  onEdit(id: string, text: string): void;
  /** Opens the editor of that card's passage, each time the serial changes. */
  editRequest?: { id: string; serial: number } | null;
  onExport(cards: readonly string[], scope: ExportScope, format: ExportFormat, destination: 'file' | 'clipboard', numbers: ReadonlyMap<string, number>): void;
  /** Told what the view shows, and null once it is gone. */
  onShown?(shown: ReaderShown | null): void;
}

export interface CueJump extends CueTarget {
  /** Tells two jumps to the same cue apart. */
  serial: number;
}

interface Located {
  card: Card;
  board: string;
  column: string;
  entity: { item: Card; column: Column; board: Board };
}

function locate(boards: readonly Board[]): Map<string, Located> {
  const out = new Map<string, Located>();
  for (const b of boards)
    for (const c of b.columns) for (const card of c.items) out.set(card.id, { card, board: b.name, column: c.name, entity: { item: card, column: c, board: b } });
  return out;
}

export function LinearView(props: LinearViewProps) {
  const { t } = useTranslation();
  const [chosen, setChosen] = useState<ReadingSequence | null>(null);
  // The map's path store carries the branch decisions, so the canvas can choose a branch too.
  const [ownPath] = useState(createStoryPath);
  const pathStore = useStoryPathStore() ?? ownPath;
  const decisions = useStore(pathStore, (s) => s.decisions);
  const [stopAtLast, setStopAtLast] = useState(false);
  const [turned, setTurned] = useState<TurnedPage | null>(null);
  const [editing, setEditing] = useState<{ id: string; caret: number } | null>(null);
  const clicked = useRef<ClickedPassage | null>(null);
  const list = useRef<HTMLOListElement>(null);
  const cache = useRef(new TotalsCache());
  const cards = useMemo(() => locate(props.boards), [props.boards]);
  const storyNodeCards = useMemo(() => new Set(props.analysis?.doc.nodes.map((n) => n.source.cardId) ?? []), [props.analysis]);
  const single = props.selection.length === 1 && storyNodeCards.has(props.selection[0]!);
  const fallback: ReadingSequence = props.setCards ? 'set' : props.exact || props.selection.length > 1 ? 'custom' : single ? 'path' : 'linear';
  const sequence = chosen && (chosen !== 'set' || props.setCards) ? chosen : fallback;

  const path: ReadingPath | null = useMemo(() => {
    if (sequence !== 'path' || !props.analysis) return null;
    const waypoints = props.selection.filter((id) => cards.has(id));
    return storyPath({ doc: props.analysis.doc, waypointCards: waypoints, decisions, stopAtLast });
  }, [sequence, props.analysis, props.selection, decisions, stopAtLast, cards]);
  const doc = props.analysis?.doc ?? null;
  useEffect(() => pathStore.getState().show(path && doc ? { path, doc } : null), [pathStore, path, doc]);
  useEffect(() => () => pathStore.getState().show(null), [pathStore]);

  const shown = useMemo(() => {
    if (sequence === 'set') return { ids: (props.setCards ?? []).filter((id) => cards.has(id)), scope: null };
    if (sequence === 'path') return { ids: path?.cardIds ?? [], scope: null };
    const result = sequenceCards(props.boards, props.selection, props.exact, sequence);
    return { ids: result.cardIds, scope: result.scope };
  }, [sequence, props.setCards, props.boards, props.selection, props.exact, path, cards]);

  const onShown = props.onShown;
  useEffect(() => {
    onShown?.({ sequence, cardIds: shown.ids, path });
  }, [onShown, sequence, shown, path]);
  useEffect(() => () => onShown?.(null), [onShown]);

  const [totals, setTotals] = useState<ReaderTotals | null>(null);
  useEffect(() => {
    const steps = new Map(path?.steps.map((s) => [s.cardId, s.text]) ?? []);
    const entries = shown.ids.map((id) => {
      const at = cards.get(id);
      const compiled = steps.get(id);
      return { text: compiled ?? at?.card.text ?? '', syntax: compiled !== undefined ? 'markdown' : (at?.card.syntax ?? 'markdown'), entity: at?.entity, compiled: compiled !== undefined };
    });
    if (entries.length <= LOCAL_TOTALS_LIMIT) {
      setTotals(localTotals(entries, cache.current));
      return;
    }
    let live = true;
    setTotals(null);
    const counter = props.counter ?? readerStatsCounter({ documentHandle: props.documentHandle ?? null, settings: props.settings, boards: props.boards as Board[] });
    void counter(entries).then((answer) => live && setTotals(answer));
    return () => {
      live = false;
    };
  }, [shown, cards, path, props.counter, props.documentHandle, props.settings, props.boards]);

  // A requested edit waits until the passage is shown; a sequence without it gives way to the card's column.
  const requested = useRef<{ serial: number; stage: 'waiting' | 'widened' | 'done' } | null>(null);
  useEffect(() => {
    const request = props.editRequest;
    if (!request) return;
    if (requested.current?.serial !== request.serial) requested.current = { serial: request.serial, stage: 'waiting' };
    const pending = requested.current;
    const card = cards.get(request.id)?.card;
    if (pending.stage === 'done' || !card) return;
    if (shown.ids.includes(request.id)) {
      pending.stage = 'done';
      setEditing({ id: request.id, caret: card.text.length });
    } else if (pending.stage === 'waiting') {
      pending.stage = 'widened';
      setChosen('linear');
    }
  }, [props.editRequest, shown, cards]);
  const pages = Math.max(1, Math.ceil(shown.ids.length / PAGE_SIZE));
  const sequenceKey = useMemo(() => `${sequence}\n${shown.ids.join('\n')}`, [sequence, shown]);
  const focus = clicked.current && shown.ids.includes(clicked.current.id) ? clicked.current.id : (props.selection.find((id) => shown.ids.includes(id)) ?? null);
  const current = shownPage(shown.ids, PAGE_SIZE, sequenceKey, focus, turned);
  const turnPage = (page: number) => setTurned({ sequence: sequenceKey, focus, page });
  const visible = shown.ids.slice(current * PAGE_SIZE, (current + 1) * PAGE_SIZE);
  const visibleKey = visible.join('\n');
  const previous = useRef<readonly string[] | null>(null);
  useLayoutEffect(() => {
    const plan = readerScroll(previous.current, visible, clicked.current, focus);
    previous.current = visible;
    const scroller = readerScroller(list.current);
    if (plan.kind === 'stay' || !scroller || !list.current) return;
    clicked.current = null;
    if (plan.kind === 'top') {
      scroller.scrollTop = 0;
      return;
    }
    const el = list.current.querySelector<HTMLElement>(`[data-passage="${CSS.escape(plan.id)}"]`);
    if (!el) return;
    if (plan.kind === 'reveal') el.scrollIntoView?.({ block: 'nearest' });
    else scroller.scrollTop = keptScrollTop(scroller.scrollTop, el.getBoundingClientRect().top - scroller.getBoundingClientRect().top, plan.top);
    // Only the page's passages matter; their list is what the key names.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [visibleKey]);
  // A cue jump waits for its card's selection to reach the view, then runs after the scroll
  // keeping above so that the cue, not the passage's top, ends up in view.
  const jump = useRef<{ cue: CueJump; fellBack: boolean } | null>(null);
  const lastJump = useRef<CueJump | null>(null);
  if (props.cueJump && props.cueJump !== lastJump.current) {
    lastJump.current = props.cueJump;
    jump.current = { cue: props.cueJump, fellBack: false };
  }
  useLayoutEffect(() => {
    const pending = jump.current;
    if (!pending || !props.selection.includes(pending.cue.cardId)) return;
    if (!shown.ids.includes(pending.cue.cardId)) {
      // The chosen sequence does not hold the card: the one its selection calls for does.
      if (pending.fellBack || chosen === null) jump.current = null;
      else {
        pending.fellBack = true;
        setChosen(null);
      }
      return;
    }
    const el = list.current?.querySelector<HTMLElement>(`[data-passage="${CSS.escape(pending.cue.cardId)}"]`);
    // On another page the reader turned to: back to the page holding the card.
    if (!el) {
      if (turned) setTurned(null);
      else jump.current = null;
      return;
    }
    jump.current = null;
    showCue(el, pending.cue);
  });
  const numbers = new Map(shown.ids.map((id, i) => [id, i + 1]));
  const scopeText =
    shown.scope?.kind === 'all' ? t('storyMap.reader.allBoards') : shown.scope?.kind === 'column' ? t('storyMap.reader.column', { name: shown.scope.name }) : shown.scope ? t('storyMap.reader.selected') : null;
  const last = path?.steps[path.steps.length - 1];
  const [chosenScope, setChosenScope] = useState<ExportScope | null>(null);
  const boardCards = useMemo(() => (props.activeBoard ? wholeBoardCards(props.activeBoard) : []), [props.activeBoard]);
  const scopes: { scope: ExportScope; ids: readonly string[]; label: string }[] = [
    sequence === 'path'
      ? { scope: 'path', ids: shown.ids, label: t('storyMap.reader.export.scopePath', { count: shown.ids.length }) }
      : { scope: 'selection', ids: shown.ids, label: t('storyMap.reader.export.scopeSelected', { count: shown.ids.length }) },
    ...(props.activeBoard ? [{ scope: 'board' as const, ids: boardCards, label: t('storyMap.reader.export.scopeBoard', { count: boardCards.length }) }] : []),
  ];
  const exportScope = scopes.find((s) => s.scope === chosenScope) ?? scopes[0]!;
  const runExport = (quick: QuickExport) => {
    const { format, destination } = exportActionOf(quick);
    if (quick !== (props.quickExport ?? 'clipboard-text')) props.onQuickExport?.(quick);
    props.onExport(exportScope.ids, exportScope.scope, format, destination, exportScope.scope === 'board' ? new Map() : numbers);
  };
  const totalsText = totals
    ? [
        props.counts.words ? t('storyMap.reader.words', { count: totals.words }) : null,
        props.counts.chars ? t('storyMap.reader.chars', { count: totals.chars }) : null,
        props.counts.readingTime ? t('storyMap.reader.minutes', { count: totals.readingMinutes }) : null,
      ]
        .filter(Boolean)
        .join(' · ')
    : '…';

  return (
    <section className="story-map-reader" aria-label={t('storyMap.reader.title')} data-story-map-reader={sequence}>
      <header className="story-map-pane-header">
        <h2>{t('storyMap.reader.title')}</h2>
        <label>
          <span className="visually-hidden">{t('storyMap.reader.sequence')}</span>
          <select aria-label={t('storyMap.reader.sequence')} value={sequence} onChange={(e) => setChosen(e.target.value as ReadingSequence)}>
            <option value="linear">{t('storyMap.reader.linear')}</option>
            <option value="custom">{t('storyMap.reader.custom')}</option>
            {props.setCards ? <option value="set">{t('storyMap.reader.set')}</option> : null}
            <option value="path">{t('storyMap.reader.path')}</option>
          </select>
        </label>
        <ToolbarMenu
          label={t('storyMap.reader.export.open')}
          entries={[
            ...scopes.map((s) => ({ id: `scope-${s.scope}`, label: s.label, checked: s.scope === exportScope.scope, onSelect: () => setChosenScope(s.scope) })),
            'separator' as const,
            ...exportActionsFor(props.quickExport ?? 'clipboard-text').map((quick) => {
              const { format, destination } = exportActionOf(quick);
              const where = destination === 'clipboard' ? t('storyMap.reader.export.toClipboard') : t('storyMap.reader.export.toFile');
              return { id: quick, label: `${where} (${t(`storyMap.reader.export.${format}`)})`, disabled: exportScope.ids.length === 0, onSelect: () => runExport(quick) };
            }),
          ]}
        />
      </header>
      <p className="story-map-reader-totals" title={t('storyMap.reader.totalsHint')} data-reader-totals="">
        {scopeText ? `${scopeText} · ` : ''}
        {totalsText}
      </p>
      {path ? (
        <div className="story-map-path-status" data-path-status={path.status}>
          <span>{t(`storyMap.reader.status.${path.status}`)}</span>
          {path.ambiguous ? <span> · {t('storyMap.reader.status.ambiguous')}</span> : null}
          {path.structuralPreview ? <span> · {t('storyMap.reader.status.preview')}</span> : null}
          <button type="button" className="tm-button" onClick={() => pathStore.getState().restart()}>
            {t('storyMap.reader.restart')}
          </button>
          <label>
            <input type="checkbox" checked={stopAtLast} onChange={(e) => setStopAtLast(e.target.checked)} /> {t('storyMap.reader.stopAtLast')}
          </label>
          {path.status === 'branch' && last
            ? last.choices.map((choice, i) => (
                <button key={i} type="button" className="tm-button" onClick={() => pathStore.getState().choose(last.visitKey, choiceKey(choice, i))}>
                  {choice.text}
                </button>
              ))
            : null}
        </div>
      ) : null}
      {shown.ids.length === 0 ? <p>{t('storyMap.reader.empty')}</p> : null}
      <ol ref={list} className="story-map-passages" start={current * PAGE_SIZE + 1}>
        {visible.map((id, i) => {
          const located = cards.get(id);
          if (!located) return null;
          const text = path?.steps.find((s) => s.cardId === id)?.text ?? located.card.text;
          return (
            <Passage
              key={`${id}-${i}`}
              card={located.card}
              shown={text}
              display={passageDisplay(props.settings, located.entity.board, located.entity.column, located.card, props.readerDisplay ?? {})}
              header={props.headers ? `${numbers.get(id)} · ${located.board} / ${located.column}` : null}
              separator={props.separators && i < visible.length - 1}
              editing={editing?.id === id}
              active={props.selection.includes(id)}
              caret={editing?.id === id ? editing.caret : 0}
              documentHandle={props.documentHandle ?? null}
              boardName={located.board}
              cues={cueRendering(props.settings, located.entity.board, 'reader')}
              onSelect={(event) => {
                const scroller = readerScroller(event.currentTarget);
                if (scroller) clicked.current = { id, top: event.currentTarget.getBoundingClientRect().top - scroller.getBoundingClientRect().top };
                props.onSelectCard(id);
              }}
              onStartEdit={(caret) => setEditing({ id, caret })}
              onSave={(next) => {
                setEditing(null);
                if (next !== located.card.text) props.onEdit(id, next);
              }}
              onCancel={() => setEditing(null)}
            />
          );
        })}
      </ol>
      {pages > 1 ? (
        <nav className="story-map-reader-pages">
          <button type="button" className="tm-button" disabled={current === 0} onClick={() => turnPage(current - 1)}>
            {t('storyMap.reader.previous')}
          </button>
          <span>{t('storyMap.reader.page', { page: current + 1, pages })}</span>
          <button type="button" className="tm-button" disabled={current >= pages - 1} onClick={() => turnPage(current + 1)}>
            {t('storyMap.reader.next')}
          </button>
        </nav>
      ) : null}
    </section>
  );
}
