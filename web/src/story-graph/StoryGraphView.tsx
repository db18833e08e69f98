// The story graph of a board, a column or the whole document, drawn as a git graph in the
// diagram viewer, with its toolbar, its notes and a way from each commit to its card.
import { useEffect, useMemo, useState, type ReactNode } from 'react';
import { useTranslation } from 'react-i18next';
import type { Board } from '../document';
import type { FilterMode } from '../filter/query';
import { MermaidViewerShell, type CloseReason, type ViewerPresentation } from '../mermaid-viewer/MermaidViewerShell';
import { inferGraphLayout } from '../story/graphLayout';
import type { StoryGraphPayload } from '../windows/storyGraphSync';
import { drawAuthoredGraph } from './drawAuthoredGraph';
import { drawAutomaticGraph } from './drawAutomaticGraph';
import type { GraphDrawing, GraphOrientation } from './graphDrawing';
import { countCards, graphBoard, graphNodes } from './graphDocument';
import { GRAPH_LAYOUT_EVENT, readGraphLayout, readGraphScope, writeGraphLayout, writeGraphScope, type GraphLayoutMode } from './graphPreferences';
import { capGraphNodes, chooseGraphScope, type GraphScope } from './graphScope';
import { attachCommitButtons } from './commitButtons';
import { StoryGraphHealth } from './StoryGraphHealth';
import { computeStoryHealth } from '../play/storyHealth';
import { analyzeNarrative } from '../story/narrative';
import type { PlayModeSettings } from '../document/playModeSettings';
import './storyGraph.css';

export interface StoryGraphViewProps {
  payload: StoryGraphPayload;
  presentation: ViewerPresentation;
  onClose?: (reason: CloseReason) => void;
  onRevealCard?: (cardId: string) => void;
}

const ORIENTATIONS: GraphOrientation[] = ['LR', 'BT', 'TB'];

export function StoryGraphView({ payload, presentation, onClose, onRevealCard }: StoryGraphViewProps) {
  const { t } = useTranslation();
  const boards = payload.boards as unknown as Board[];
  const active = boards[payload.activeBoardIndex] ?? boards[0];
  const boardName = active?.name ?? '';
  const column = active?.columns[payload.activeColumnIndex] ?? active?.columns[0];
  const [scope, setScope] = useState<GraphScope>(() =>
    chooseGraphScope({ savedScope: readGraphScope(), boardCardCount: countCards(active), columnCount: active?.columns.length ?? 0 }),
  );
  // A board kept out of play has no reader-visible story, so it opens on the author's view.
  const excluded = active?.settings?.playIncluded === false;
  const [mode, setMode] = useState<'story' | 'author'>(() => (excluded ? 'author' : 'story'));
  const [orientation, setOrientation] = useState<GraphOrientation>('BT');
  const [truncate, setTruncate] = useState(true);
  const [filtered, setFiltered] = useState(true);
  const [confirmed, setConfirmed] = useState<Set<string>>(new Set());
  const [storedLayout, setStoredLayout] = useState(() => readGraphLayout(payload.documentKey, boardName));
  useEffect(() => {
    const reread = () => setStoredLayout(readGraphLayout(payload.documentKey, boardName));
    reread();
    window.addEventListener(GRAPH_LAYOUT_EVENT, reread);
    window.addEventListener('storage', reread);
    return () => {
      window.removeEventListener(GRAPH_LAYOUT_EVENT, reread);
      window.removeEventListener('storage', reread);
    };
  }, [payload.documentKey, boardName]);

  const effectiveScope: GraphScope = scope === 'all' && boards.length <= 1 ? 'active' : scope === 'column' && (active?.columns.length ?? 0) <= 1 ? 'active' : scope;
  const board = useMemo(() => {
    const scoped = graphBoard(boards, payload.activeBoardIndex, payload.activeColumnIndex, effectiveScope);
    if (!scoped || !excluded || effectiveScope === 'all') return scoped;
    // In the story view a board kept out of play shows nothing; the author's view reads it as played.
    return mode === 'story' ? null : { ...scoped, settings: { ...scoped.settings, playIncluded: true } };
  }, [boards, payload.activeBoardIndex, payload.activeColumnIndex, effectiveScope, excluded, mode]);
  const hasFilter = payload.filter.trim() !== '';
  const nodes = useMemo(() => graphNodes(board, payload.filter, payload.filterMode as FilterMode, filtered), [board, payload.filter, payload.filterMode, filtered]);
  const guessed: GraphLayoutMode =
    excluded && nodes.all.some((n) => n.explicitFlow) ? 'auto' : nodes.all.some((n) => n.route !== 'main' || n.mergeTarget) ? 'manual' : 'auto';
  const layoutMode = storedLayout ?? guessed;
  const ofMode = (list: typeof nodes.all) => (mode === 'author' ? list : list.filter((n) => n.layer === 'story'));
  const comboKey = `${effectiveScope}|${mode}|${hasFilter && filtered ? payload.filter : ''}`;
  const budget = capGraphNodes(ofMode(layoutMode === 'auto' ? nodes.all : nodes.filtered), { allowCapping: confirmed.has(comboKey) });

  const drawing: GraphDrawing | null = useMemo(() => {
    if (budget.exceedsBudget && !budget.capped) return null;
    if (layoutMode === 'manual') return drawAuthoredGraph(budget.nodes, { mode, orientation, truncateLabels: truncate });
    const layout = inferGraphLayout(budget.nodes);
    return drawAutomaticGraph(layout, { orientation, truncateLabels: truncate, ...(nodes.allowed ? { allowedCardIds: nodes.allowed } : {}) });
    // eslint-disable-next-line react-hooks/exhaustive-deps -- the node list stands for its contents
  }, [budget.nodes, budget.exceedsBudget, budget.capped, layoutMode, mode, orientation, truncate, nodes.allowed]);
  const layout = layoutMode === 'auto' && !(budget.exceedsBudget && !budget.capped) ? inferGraphLayout(budget.nodes) : null;

  const chooseScope = (next: GraphScope) => {
    writeGraphScope(next);
    setScope(next);
  };
  const subtitle = budget.capped
    ? t('storyGraph.view.subtitleCapped', { budget: budget.budget, total: budget.total })
    : effectiveScope === 'all'
      ? t('storyGraph.view.subtitleAll')
      : effectiveScope === 'column'
        ? t('storyGraph.view.subtitleColumn', { columnName: column?.name ?? '' })
        : t(mode === 'author' ? 'storyGraph.view.subtitleAuthor' : 'storyGraph.view.subtitleStory');
  const cardTitle = (cardId: string) => drawing?.commits.find((c) => c.cardId === cardId)?.label ?? cardId;
  const issueLink = (kind: string, cardId: string, key: string) => (
    <li key={key}>
      {t(`storyGraph.view.issues.${kind}`)}{' '}
      {onRevealCard && <button type="button" className="tm-link-button" onClick={() => onRevealCard(cardId)}>{cardTitle(cardId)}</button>}
    </li>
  );

  const pressed = (on: boolean) => ({ 'aria-pressed': on });
  const toolbar = (
    <div className="tm-story-graph-toolbar" role="toolbar">
      <label>
        {t('storyGraph.view.layout')}{' '}
        <select value={layoutMode} onChange={(e) => writeGraphLayout(payload.documentKey, boardName, e.target.value as GraphLayoutMode)}>
          <option value="auto">{t('storyGraph.view.layoutAuto')}</option>
          <option value="manual">{t('storyGraph.view.layoutAuthored')}</option>
        </select>
      </label>
      <span role="group">
        {(active?.columns.length ?? 0) > 1 && (
          <button type="button" {...pressed(effectiveScope === 'column')} title={t('storyGraph.view.scopeColumnTitle', { columnName: column?.name ?? '' })} onClick={() => chooseScope('column')}>{t('storyGraph.view.scopeColumn')}</button>
        )}
        <button type="button" {...pressed(effectiveScope === 'active')} onClick={() => chooseScope('active')}>{t('storyGraph.view.scopeBoard')}</button>
        {boards.length > 1 && (
          <button type="button" {...pressed(effectiveScope === 'all')} title={t('storyGraph.view.scopeAllTitle')} onClick={() => chooseScope('all')}>{t('storyGraph.view.scopeAll')}</button>
        )}
      </span>
      <span role="group">
        <button type="button" {...pressed(mode === 'story')} onClick={() => setMode('story')}>{t('storyGraph.view.modeStory')}</button>
        <button type="button" {...pressed(mode === 'author')} onClick={() => setMode('author')}>{t('storyGraph.view.modeAuthor')}</button>
      </span>
      {hasFilter && (
        <span role="group">
          <button type="button" {...pressed(!filtered)} onClick={() => setFiltered(false)}>{t('storyGraph.view.filterAll')}</button>
          <button type="button" {...pressed(filtered)} onClick={() => setFiltered(true)}>{t('storyGraph.view.filterOn')}</button>
        </span>
      )}
      <span role="group">
        {ORIENTATIONS.map((o) => (
          <button key={o} type="button" {...pressed(orientation === o)} title={t(`storyGraph.view.orientation${o}`)} onClick={() => setOrientation(o)}>{o}</button>
        ))}
      </span>
      <span role="group">
        <button type="button" {...pressed(truncate)} title={t('storyGraph.view.labelsShortTitle')} onClick={() => setTruncate(true)}>{t('storyGraph.view.labelsShort')}</button>
        <button type="button" {...pressed(!truncate)} title={t('storyGraph.view.labelsFullTitle')} onClick={() => setTruncate(false)}>{t('storyGraph.view.labelsFull')}</button>
      </span>
    </div>
  );

  let body: ReactNode;
  if (budget.exceedsBudget && !budget.capped) {
    body = (
      <div className="tm-story-graph-panel">
        <h3>{t('storyGraph.view.tooLargeTitle')}</h3>
        <p>{t('storyGraph.view.tooLargeText', { nodes: budget.total, budget: budget.budget })}</p>
        <p>{t('storyGraph.view.tooLargeHint')}</p>
        <button type="button" className="tm-button" onClick={() => setConfirmed((c) => new Set(c).add(comboKey))}>{t('storyGraph.view.drawAnyway', { budget: budget.budget })}</button>
      </div>
    );
  } else if (layout?.blocked) {
    body = (
      <div className="tm-story-graph-panel">
        <h3>{t('storyGraph.view.blockedTitle')}</h3>
        <p>{t('storyGraph.view.blockedText')}</p>
        <ul>{layout.issues.slice(0, 50).map((issue, i) => issueLink(issue.kind, issue.cardId, `${i}`))}</ul>
      </div>
    );
  }

  const tooLarge = budget.exceedsBudget && !budget.capped;
  const health = useMemo(() => {
    if (tooLarge || !board) return null;
    const settings = payload.playSettings && typeof payload.playSettings === 'object' ? { playMode: payload.playSettings as Partial<PlayModeSettings> } : {};
    // A filtered graph reports on the matching scenes only, not on the predecessors drawn
    // to keep its routes whole nor on the rest of the board.
    const scoped = nodes.allowed;
    const doc = analyzeNarrative([board], 0, settings, scoped ? { allowedCardIds: scoped } : {}).doc;
    const skipped = new Set(layoutMode === 'auto' ? ['cherry-pick-same-route', 'cherry-pick-merge-conflict'] : []);
    const warnings = (drawing?.warnings ?? []).filter((w) => !skipped.has(w.code) && (!scoped || scoped.has(w.cardId)));
    return computeStoryHealth(doc, warnings);
  }, [tooLarge, board, payload.playSettings, layoutMode, drawing, nodes.allowed]);

  const visible = drawing?.commits.length ?? 0;
  const footer = (
    <div className="tm-story-graph-footer">
      {layoutMode === 'auto' && nodes.allowed && <p>{t('storyGraph.view.filterNote')}</p>}
      {layout && !layout.blocked && layout.issues.length > 0 && <ul>{layout.issues.slice(0, 5).map((issue, i) => issueLink(issue.kind, issue.cardId, `${i}`))}</ul>}
      {visible === 0 && !body && <p>{t(nodes.allowed ? 'storyGraph.view.emptyFiltered' : 'storyGraph.view.empty')}</p>}
      {nodes.allowed && <p>{t('storyGraph.view.filterBanner', { visible: nodes.visibleCards, total: nodes.totalCards })}</p>}
      {health ? <StoryGraphHealth report={health} {...(onRevealCard ? { onRevealCard } : {})} /> : tooLarge && <p>{t('storyGraph.view.healthTooLarge')}</p>}
    </div>
  );

  return (
    <MermaidViewerShell
      code={drawing?.code ?? 'gitGraph BT:\n  commit id: "(empty)"\n'}
      themeVariant={payload.themeVariant}
      title={t('storyGraph.view.title', { boardName })}
      subtitle={subtitle}
      toolbar={toolbar}
      footer={footer}
      {...(body ? { body } : {})}
      presentation={presentation}
      {...(onClose ? { onClose } : {})}
      onDiagramMounted={(svg) => {
        if (!drawing || !onRevealCard) return;
        attachCommitButtons(svg, drawing.commits, orientation, (commit) => t('storyGraph.view.reveal', { title: commit.label }), (cardId) => {
          if (presentation !== 'window') onClose?.('button');
          onRevealCard(cardId);
        });
      }}
    />
  );
}
