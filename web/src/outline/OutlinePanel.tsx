// The outline panel: the document as a tree that follows the reading position, navigates to any
// entry, searches, renames in place, and moves, duplicates or deletes cards and columns by
// keyboard, drag or menu. It knows the document only through its properties, so the board view
// and the story map can each host it with edits and navigation of their own.
import { useEffect, useMemo, useRef, useState, type KeyboardEvent, type PointerEvent as ReactPointerEvent, type ReactElement } from 'react';
import { useTranslation } from 'react-i18next';
import { useCommandContribution } from '../command-palette/contributions';
import type { Board, DocumentSettings } from '../document';
import { canPlaceOutline, type OutlinePlacement } from '../editing';
import { matchesShortcut, shortcutLabel } from '../shortcuts';
import { ConfirmDialog, Menu, type MenuAnchor, type MenuPage } from '../ui';
import type { OutlineEdits, OutlineEditResult } from './boardOutline';
import { noteStoryCueSettings } from './headingCache';
import { positionKey, usePositionHold, type OutlinePosition } from './position';
import type { RenameDraft } from './rename';
import { flattenRows, type Expansion, type OutlineRow } from './rows';
import { buildOutlineTree, entryOf, type OutlineNode, type OutlineScope, type OutlineTree } from './tree';
import { OUTLINE_CARD_ENTRIES_KEY, OUTLINE_LEVELS_KEY, SEARCH_OUTLINE_EVENT, outlineScopes, storedFlag, storedScope, storeFlag, storeScope } from './visibility';
import './outline.css';

export const ROW_HEIGHT = 24;
const OVERSCAN_ROWS = 12;
const NOTICE_MS = 7000;
const HOVER_EXPAND_MS = 650;

/** A second single click on the active row's label renames it when it comes 500 … 1800 ms after the first. */
export function secondClickRenames(elapsedMs: number): boolean {
  return elapsedMs >= 500 && elapsedMs <= 1800;
}

export interface OutlinePanelProps {
  view: 'board' | 'storyMap';
  boards: readonly Board[];
  settings: DocumentSettings;
  activeBoardId: string | null;
  /** The boards the story map shows, for its "visible" scope. */
  visibleBoardIds?: readonly string[];
  /** Names the document, so the panel's search and expansion last while it stays open. */
  documentKey: string;
  /** Editing is not allowed now (read-only, or in conflict). */
  locked: boolean;
  /** Where the reader is: the row that follows it while focus is elsewhere. */
  position: OutlinePosition | null;
  edits: OutlineEdits;
  /** Goes to the entry; answers whether it did. */
  onNavigate: (node: OutlineNode) => boolean;
  onClose: () => void;
  /** Escape with nothing left to clear; closes the panel unless given. */
  onEscape?: () => void;
  /** Marks the panel so that the host's own shortcuts leave it alone. */
  workspaceTool?: boolean;
}

interface Session {
  query: string;
  expansion: Expansion;
  searchExpansion: Expansion;
}
// Kept per document while the window keeps it open.
const sessions = new Map<string, Session>();

function useOutlineTree(props: OutlinePanelProps, scope: OutlineScope, cardEntries: boolean): OutlineTree {
  const [pass, setPass] = useState(0);
  const { boards, settings, activeBoardId, visibleBoardIds } = props;
  noteStoryCueSettings(settings.storyCues);
  const tree = useMemo(
    () => buildOutlineTree({ boards, settings, scope, activeBoardId, visibleBoardIds, cardEntries }),
    // `pass` asks for another pass while cards are still pending.
    // eslint-disable-next-line react-hooks/exhaustive-deps
    [boards, settings, scope, activeBoardId, visibleBoardIds, cardEntries, pass],
  );
  useEffect(() => {
    if (tree.pending === 0) return;
    const timer = setTimeout(() => setPass((p) => p + 1), 0);
    return () => clearTimeout(timer);
  }, [tree]);
  return tree;
}

export function OutlinePanel(props: OutlinePanelProps) {
  const { view, edits, locked, onClose } = props;
  const { t } = useTranslation();
  const docKey = props.documentKey;
  const kept = sessions.get(docKey) ?? { query: '', expansion: { all: null, overrides: {} }, searchExpansion: { all: true, overrides: {} } };
  const [query, setQuery] = useState(kept.query);
  const [expansion, setExpansion] = useState<Expansion>(kept.expansion);
  const [searchExpansion, setSearchExpansion] = useState<Expansion>(kept.searchExpansion);
  const scopes = outlineScopes(view);
  const [scope, setScopeState] = useState<OutlineScope>(() => storedScope(view));
  const setScope = (s: OutlineScope) => {
    setScopeState(s);
    storeScope(view, s);
  };
  const [cardEntries, setCardEntries] = useState(() => storedFlag(OUTLINE_CARD_ENTRIES_KEY));
  const [levels, setLevels] = useState(() => storedFlag(OUTLINE_LEVELS_KEY));
  const [active, setActive] = useState<string | null>(null);
  const [selected, setSelected] = useState<string[]>([]);
  const [renaming, setRenaming] = useState<RenameDraft | null>(null);
  const [moving, setMoving] = useState<{ sources: OutlineNode[]; target: string | null } | null>(null);
  const [menu, setMenu] = useState<{ page: MenuPage; anchor: MenuAnchor } | null>(null);
  const [deleting, setDeleting] = useState<OutlineNode[] | null>(null);
  const [notice, setNotice] = useState<string | null>(null);
  const [scrollTop, setScrollTop] = useState(0);
  const [viewport, setViewport] = useState(400);
  const [drag, setDrag] = useState<{ key: string; placement: OutlinePlacement; valid: boolean } | null>(null);
  const tree = useRef<HTMLDivElement>(null);
  const search = useRef<HTMLInputElement>(null);
  const outline = useOutlineTree(props, scope, cardEntries);
  const activeBoardId = props.activeBoardId;

  // The outline's selection is the document's, so the board sees it too.
  useEffect(() => {
    const nodes = selected.map((k) => outline.index.byKey.get(k)).filter((n): n is OutlineNode => !!n);
    const columns = nodes.length > 0 && nodes[0]!.kind === 'column';
    const ids = nodes.map((n) => (columns ? n.columnId : n.itemId)).filter((id): id is string => !!id);
    edits.onSelectionChange(ids.length === 0 ? null : { kind: columns ? 'columns' : 'cards', ids });
    // Only the selection's own changes are mirrored.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [selected]);
  useEffect(() => {
    sessions.set(docKey, { query, expansion, searchExpansion });
  }, [docKey, query, expansion, searchExpansion]);
  useEffect(() => {
    if (!notice) return;
    const timer = setTimeout(() => setNotice(null), NOTICE_MS);
    return () => clearTimeout(timer);
  }, [notice]);
  useEffect(() => {
    const onSearch = () => search.current?.focus();
    window.addEventListener(SEARCH_OUTLINE_EVENT, onSearch);
    return () => window.removeEventListener(SEARCH_OUTLINE_EVENT, onSearch);
  }, []);
  useEffect(() => {
    const el = tree.current;
    if (!el || typeof ResizeObserver === 'undefined') return;
    const ro = new ResizeObserver(() => setViewport(el.clientHeight || 400));
    ro.observe(el);
    return () => ro.disconnect();
  }, []);

  const { rows, matches } = useMemo(
    () => flattenRows(outline.roots, { expansion, searchExpansion, query, activeBoardId }),
    [outline, expansion, searchExpansion, query, activeBoardId],
  );
  const rowIndex = useMemo(() => new Map(rows.map((r, i) => [r.node.key, i])), [rows]);
  const activeRow = active !== null ? rowIndex.get(active) : undefined;
  const searching = query.trim() !== '';
  const movesAllowed = scope === 'all' && !searching && cardEntries && outline.pending === 0;

  // The row that follows the reader while focus is elsewhere; after a navigation it stays on the
  // chosen entry for a moment, while the board scrolls there.
  const followed = useMemo(() => positionKey(props.position, outline), [props.position, outline]);
  const hold = usePositionHold(props.boards);
  const position = hold.held ?? followed;
  const within = useMemo(() => {
    const keys = new Set<string>();
    let k = position ? outline.index.parent.get(position) : undefined;
    while (k) {
      keys.add(k);
      k = outline.index.parent.get(k);
    }
    return keys;
  }, [position, outline]);
  useEffect(() => {
    if (tree.current?.contains(document.activeElement) || position === null) return;
    setActive(position);
  }, [position]);

  const scrollRowIntoView = (index: number) => {
    const el = tree.current;
    if (!el) return;
    const top = index * ROW_HEIGHT;
    if (top < el.scrollTop) el.scrollTop = top;
    else if (top + ROW_HEIGHT > el.scrollTop + el.clientHeight) el.scrollTop = top + ROW_HEIGHT - el.clientHeight;
  };
  useEffect(() => {
    if (activeRow !== undefined) scrollRowIntoView(activeRow);
  }, [activeRow]);

  const focusTree = () => requestAnimationFrame(() => tree.current?.focus());
  const expandAncestors = (key: string) => {
    const overrides: Record<string, boolean> = {};
    let k = outline.index.parent.get(key);
    while (k) {
      overrides[k] = true;
      k = outline.index.parent.get(k);
    }
    setExpansion((e) => ({ ...e, overrides: { ...e.overrides, ...overrides } }));
  };
  const setNodeExpanded = (key: string, open: boolean) => {
    if (searching) setSearchExpansion((e) => ({ ...e, overrides: { ...e.overrides, [key]: open } }));
    else setExpansion((e) => ({ ...e, overrides: { ...e.overrides, [key]: open } }));
  };

  const goTo = (row: OutlineRow | undefined, extend = false) => {
    if (!row) return;
    setActive(row.node.key);
    if (extend) setSelected((s) => (s.includes(row.node.key) ? s : [...s, row.node.key]));
    if (props.onNavigate(row.node)) hold.start(row.node.key);
  };

  const selectable = (n: OutlineNode) => n.kind === 'card' || n.kind === 'group' || (n.kind === 'column' && !n.archive);
  const sourcesFor = (node: OutlineNode): OutlineNode[] => {
    const picked = selected.includes(node.key) ? selected.map((k) => outline.index.byKey.get(k)).filter((n): n is OutlineNode => !!n) : [node];
    const kind = (n: OutlineNode) => (n.kind === 'group' ? 'card' : n.kind);
    const same = picked.filter((n) => kind(n) === kind(node));
    const keys = new Set(same.map((n) => n.key));
    // An entry whose ancestor is also picked goes with it.
    return same.filter((n) => {
      let k = outline.index.parent.get(n.key);
      while (k) {
        if (keys.has(k)) return false;
        k = outline.index.parent.get(k);
      }
      return true;
    });
  };

  /** Runs an edit; answers whether it happened, showing why not otherwise. */
  const edit = (run: () => OutlineEditResult, focusKey?: string): boolean => {
    const refused = locked ? 'outline.moveUnavailable' : edits.prepareMove();
    if (refused) {
      setNotice(t(refused));
      return false;
    }
    const result = run();
    if (result.error) {
      setNotice(t(result.error));
      return false;
    }
    setSelected([]);
    if (focusKey) {
      setActive(focusKey);
      expandAncestors(focusKey);
    }
    focusTree();
    return true;
  };

  const nudge = (node: OutlineNode, direction: 'up' | 'down' | 'left' | 'right', duplicate: boolean) => {
    if (!movesAllowed) return setNotice(t('outline.moveUnfiltered'));
    const sources = sourcesFor(node);
    edit(() => edits.onKeyboard(sources.map(entryOf), direction, duplicate), duplicate ? undefined : node.key);
  };

  const place = (sources: OutlineNode[], targetKey: string, placement: OutlinePlacement) => {
    const target = outline.index.byKey.get(targetKey);
    if (!target) return;
    const entries = sources.map(entryOf);
    if (!canPlaceOutline(props.boards, entries, entryOf(target), placement)) {
      setNotice(t('outline.moveCancelled'));
      return;
    }
    if (edit(() => edits.onMove(entries, entryOf(target), placement), sources[0]?.key)) setNotice(t('outline.moveDone'));
  };

  const validPlacements = (sources: OutlineNode[], target: OutlineNode): OutlinePlacement[] =>
    (['before', 'after', 'inside'] as const).filter((p) => canPlaceOutline(props.boards, sources.map(entryOf), entryOf(target), p));

  const startRename = (node: OutlineNode) => {
    if (locked) return setNotice(t('outline.renameUnavailable'));
    const prepared = edits.prepareRename(node);
    if (!prepared) return;
    if ('error' in prepared) return setNotice(t(prepared.error));
    setRenaming(prepared.draft);
  };
  const finishRename = (value: string | null) => {
    const draft = renaming;
    setRenaming(null);
    focusTree();
    if (!draft || value === null) return;
    const node = outline.index.byKey.get(draft.key);
    if (!node) return;
    const result = edits.onRename(draft, value, node);
    if (result.error) setNotice(t(result.error));
  };

  const askDelete = (node: OutlineNode) => {
    if (!movesAllowed) return setNotice(t('outline.moveUnfiltered'));
    if (!selectable(node)) return;
    setDeleting(sourcesFor(node));
  };
  const confirmDelete = () => {
    const sources = deleting;
    setDeleting(null);
    if (!sources) return;
    const parentKey = outline.index.parent.get(sources[0]!.key);
    if (edit(() => edits.onDelete(sources.map(entryOf)), parentKey)) setNotice(t('outline.deleteDone'));
  };

  const rowMenu = (node: OutlineNode, anchor: MenuAnchor) => {
    const page: MenuPage = {
      id: 'outlineRow',
      title: node.label || t('outline.untitledCard'),
      sections: [
        {
          id: 'entry',
          items: [
            { id: 'rename', label: t('outline.renameEntry'), disabled: locked, onSelect: () => startRename(node) },
            { id: 'select', label: t('outline.selectEntry'), disabled: !selectable(node), onSelect: () => setSelected((s) => (s.includes(node.key) ? s.filter((k) => k !== node.key) : [...s, node.key])) },
            { id: 'move', label: t(selected.length > 1 ? 'outline.moveSelection' : 'outline.moveEntry'), disabled: !movesAllowed || !selectable(node), onSelect: () => setMoving({ sources: sourcesFor(node), target: null }) },
            { id: 'duplicate', label: t('outline.duplicateSelection'), disabled: !movesAllowed || !selectable(node), onSelect: () => nudge(node, node.kind === 'column' ? 'right' : 'down', true) },
            { id: 'delete', label: t('outline.deleteSelection'), destructive: true, disabled: !movesAllowed || !selectable(node), onSelect: () => askDelete(node) },
          ],
        },
      ],
    };
    setMenu({ page, anchor });
  };

  const placementMenu = (sources: OutlineNode[], target: OutlineNode, anchor: MenuAnchor) => {
    const valid = validPlacements(sources, target);
    setMenu({
      anchor,
      page: {
        id: 'placement',
        title: t('outline.moveChoose'),
        sections: [
          {
            id: 'where',
            items: [
              ...(['before', 'after', 'inside'] as const).map((p) => ({
                id: p,
                label: t(`outline.move${p[0]!.toUpperCase()}${p.slice(1)}`),
                disabled: !valid.includes(p),
                onSelect: () => {
                  setMoving(null);
                  place(sources, target.key, p);
                },
              })),
              { id: 'cancel', label: t('outline.moveCancel'), onSelect: () => setMoving(null) },
            ],
          },
        ],
      },
    });
  };

  const onTreeKey = (event: KeyboardEvent<HTMLDivElement>) => {
    if (event.nativeEvent.isComposing || renaming) return;
    const index = activeRow ?? 0;
    const row = rows[index];
    const take = () => {
      event.preventDefault();
      event.stopPropagation();
    };
    if (!row) return;
    const node = row.node;
    const directions = ['Up', 'Down', 'Left', 'Right'] as const;
    for (const d of directions) {
      if (matchesShortcut(event, `outlineNudge${d}`)) {
        take();
        return nudge(node, d.toLowerCase() as 'up', false);
      }
      if (matchesShortcut(event, `outlineDuplicate${d}`)) {
        take();
        return nudge(node, d.toLowerCase() as 'up', true);
      }
    }
    if (matchesShortcut(event, 'undo') || matchesShortcut(event, 'redo')) {
      take();
      edits.onHistory(matchesShortcut(event, 'redo'));
      return;
    }
    if (matchesShortcut(event, 'deleteSelection')) {
      take();
      return askDelete(node);
    }
    if (matchesShortcut(event, 'outlineMove')) {
      take();
      if (!movesAllowed) return setNotice(t('outline.moveUnfiltered'));
      setMoving({ sources: sourcesFor(node), target: null });
      setNotice(t('outline.moveChoose'));
      return;
    }
    if (matchesShortcut(event, 'outlineSelect')) {
      take();
      if (selectable(node)) setSelected((s) => (s.includes(node.key) ? s.filter((k) => k !== node.key) : [...s, node.key]));
      return;
    }
    const move = (to: number, extend = false) => {
      take();
      const clamped = Math.max(0, Math.min(rows.length - 1, to));
      if (moving) {
        setActive(rows[clamped]!.node.key);
        setMoving({ ...moving, target: rows[clamped]!.node.key });
        return;
      }
      goTo(rows[clamped], extend);
    };
    const page = Math.max(1, Math.floor(viewport / ROW_HEIGHT) - 1);
    switch (event.key) {
      case 'ArrowDown':
        return move(index + 1, event.shiftKey);
      case 'ArrowUp':
        return move(index - 1, event.shiftKey);
      case 'PageDown':
        return move(index + page);
      case 'PageUp':
        return move(index - page);
      case 'Home':
        return move(0);
      case 'End':
        return move(rows.length - 1);
      case 'ArrowRight':
        take();
        if (row.expandable && !row.expanded) setNodeExpanded(node.key, true);
        else if (row.expanded && rows[index + 1]) setActive(rows[index + 1]!.node.key);
        return;
      case 'ArrowLeft':
        take();
        if (row.expanded) setNodeExpanded(node.key, false);
        else if (row.parentKey) setActive(row.parentKey);
        return;
      case 'Escape':
        take();
        if (moving) {
          setMoving(null);
          setNotice(t('outline.moveCancelled'));
        } else if (selected.length > 0) setSelected([]);
        else if (query) setQuery('');
        else (props.onEscape ?? onClose)();
        return;
      case ' ':
        take();
        goTo(row);
        return;
    }
    if (moving && (event.key === 'Enter' || (event.shiftKey && event.key === 'F10'))) {
      take();
      const target = outline.index.byKey.get(moving.target ?? node.key);
      const el = tree.current?.querySelector<HTMLElement>(`[data-key="${CSS.escape(target?.key ?? '')}"]`);
      const r = el?.getBoundingClientRect();
      if (target) placementMenu(moving.sources, target, r ? { kind: 'point', x: r.left + 24, y: r.bottom } : { kind: 'point', x: 0, y: 0 });
      return;
    }
    if (matchesShortcut(event, 'outlineRename')) {
      take();
      return startRename(node);
    }
    if (event.key.length === 1 && !event.ctrlKey && !event.metaKey && !event.altKey) {
      take();
      setQuery((q) => q + event.key);
      search.current?.focus();
    }
  };

  const lastClick = useRef<{ key: string; at: number } | null>(null);
  // Hovering a collapsed row while dragging opens it after a while.
  const hoverOpen = useRef<{ key: string; timer: ReturnType<typeof setTimeout> } | null>(null);
  const hoverRow = (key: string | null) => {
    if (hoverOpen.current?.key === key) return;
    if (hoverOpen.current) clearTimeout(hoverOpen.current.timer);
    hoverOpen.current = null;
    const row = key === null ? undefined : rows[rowIndex.get(key) ?? -1];
    if (!row || !row.expandable || row.expanded) return;
    hoverOpen.current = { key: row.node.key, timer: setTimeout(() => setNodeExpanded(row.node.key, true), HOVER_EXPAND_MS) };
  };

  // Dragging a row: the pointer's height over another row chooses before, inside or after.
  const pressed = useRef<{ key: string; x: number; y: number; started: boolean; pointerType: string; at: number } | null>(null);
  const placementAt = (sources: OutlineNode[], targetEl: HTMLElement, y: number): { key: string; placement: OutlinePlacement; valid: boolean } | null => {
    const key = targetEl.dataset.key;
    const target = key ? outline.index.byKey.get(key) : undefined;
    if (!target || sources.some((s) => s.key === key)) return null;
    const r = targetEl.getBoundingClientRect();
    const share = (y - r.top) / Math.max(1, r.height);
    const valid = validPlacements(sources, target);
    const placement: OutlinePlacement = share >= 0.25 && share <= 0.75 && valid.includes('inside') ? 'inside' : share < 0.5 ? 'before' : 'after';
    return { key: target.key, placement, valid: valid.includes(placement) };
  };
  const onRowPointerDown = (node: OutlineNode) => (event: ReactPointerEvent<HTMLDivElement>) => {
    if (event.button !== 0 || renaming) return;
    pressed.current = { key: node.key, x: event.clientX, y: event.clientY, started: false, pointerType: event.pointerType, at: performance.now() };
    const move = (e: PointerEvent) => {
      const p = pressed.current;
      if (!p) return;
      const distance = Math.hypot(e.clientX - p.x, e.clientY - p.y);
      if (!p.started) {
        const touch = p.pointerType === 'touch';
        if (touch ? performance.now() - p.at < 220 || distance > 8 : distance < 5) {
          if (touch && distance > 8) end();
          return;
        }
        if (!movesAllowed || !selectable(outline.index.byKey.get(p.key)!)) return end();
        p.started = true;
      }
      e.preventDefault();
      const over = document.elementFromPoint(e.clientX, e.clientY)?.closest<HTMLElement>('[data-outline-row]');
      const sources = sourcesFor(outline.index.byKey.get(p.key)!);
      hoverRow(over?.dataset.key ?? null);
      setDrag(over ? placementAt(sources, over, e.clientY) : null);
    };
    const end = (e?: PointerEvent) => {
      window.removeEventListener('pointermove', move);
      window.removeEventListener('pointerup', end);
      window.removeEventListener('pointercancel', end);
      const p = pressed.current;
      pressed.current = null;
      hoverRow(null);
      if (!p?.started) return;
      setDrag(null);
      const over = e ? document.elementFromPoint(e.clientX, e.clientY)?.closest<HTMLElement>('[data-outline-row]') : null;
      const sources = sourcesFor(outline.index.byKey.get(p.key)!);
      const target = over ? placementAt(sources, over, e!.clientY) : null;
      if (!target || !target.valid) {
        setNotice(t('outline.moveCancelled'));
        return;
      }
      place(sources, target.key, target.placement);
    };
    window.addEventListener('pointermove', move);
    window.addEventListener('pointerup', end);
    window.addEventListener('pointercancel', end);
  };

  // The panel's own commands in the palette, acting on the active row.
  const activeNode = active ? outline.index.byKey.get(active) : undefined;
  useCommandContribution(`outline.panel.${view}`, (ctx) => [
    { id: 'outline.rename', title: ctx.t('outline.renameEntry'), section: 'view', keywords: ['outline'], isAvailable: () => !!activeNode && !locked, run: () => activeNode && startRename(activeNode) },
    ...scopes.map((s) => ({
      id: `outline.scope.${s}`,
      title: ctx.t('commandPalette.commands.outlineScope', { scope: ctx.t(`findReplace.scope.${s}`) }),
      section: 'view' as const,
      keywords: ['outline', 'scope'],
      isAvailable: () => scope !== s,
      run: () => setScope(s),
    })),
  ]);
  useCommandContribution(`outline.moves.${view}`, (ctx) => {
    const can = () => !!activeNode && movesAllowed && selectable(activeNode);
    const directions = ['Up', 'Down', 'Left', 'Right'] as const;
    return [
      ...directions.map((d) => ({ id: `outlineNudge${d}`, title: ctx.t(`commandPalette.commands.outlineNudge${d}`), section: 'view' as const, keys: [shortcutLabel(ctx.t, `outlineNudge${d}`)], isAvailable: can, run: () => activeNode && nudge(activeNode, d.toLowerCase() as 'up', false) })),
      ...directions.map((d) => ({ id: `outlineDuplicate${d}`, title: ctx.t(`commandPalette.commands.outlineDuplicate${d}`), section: 'view' as const, keys: [shortcutLabel(ctx.t, `outlineDuplicate${d}`)], isAvailable: can, run: () => activeNode && nudge(activeNode, d.toLowerCase() as 'up', true) })),
      { id: 'outline.select', title: ctx.t('outline.selectEntry'), section: 'view', keys: [shortcutLabel(ctx.t, 'outlineSelect')], isAvailable: () => !!activeNode && selectable(activeNode), run: () => activeNode && setSelected((sel) => (sel.includes(activeNode.key) ? sel.filter((k) => k !== activeNode.key) : [...sel, activeNode.key])) },
      { id: 'outline.move', title: ctx.t('outline.moveEntry'), section: 'view', keys: [shortcutLabel(ctx.t, 'outlineMove')], isAvailable: can, run: () => activeNode && setMoving({ sources: sourcesFor(activeNode), target: null }) },
      ...(['before', 'after', 'inside'] as const).map((p) => ({
        id: `outline.move.${p}`,
        title: ctx.t(`outline.move${p[0]!.toUpperCase()}${p.slice(1)}`),
        section: 'view' as const,
        isAvailable: () => !!moving && !!moving.target && !!outline.index.byKey.get(moving.target) && validPlacements(moving.sources, outline.index.byKey.get(moving.target)!).includes(p),
        run: () => {
          if (!moving?.target) return;
          const sources = moving.sources;
          setMoving(null);
          place(sources, moving.target, p);
        },
      })),
    ];
  });

  const first = Math.max(0, Math.floor(scrollTop / ROW_HEIGHT) - OVERSCAN_ROWS);
  const last = Math.min(rows.length, Math.ceil((scrollTop + viewport) / ROW_HEIGHT) + OVERSCAN_ROWS);
  const status = outline.pending > 0 ? t('outline.indexing', { done: outline.markdownCards - outline.pending, total: outline.markdownCards }) : searching ? (matches > 0 ? t('outline.results', { count: matches }) : t('outline.noResults')) : rows.length === 0 ? t('outline.empty') : '';
  const label = (node: OutlineNode) =>
    node.label || t(node.kind === 'heading' || node.kind === 'storyGroup' ? 'outline.untitledHeading' : 'outline.untitledCard');

  return (
    <div className="outline-panel" data-outline="" data-workspace-tool={props.workspaceTool ? '' : undefined} role="region" aria-label={t('outline.title')}>
      <div className="outline-header">
        <span className="outline-title">{t('outline.title')}</span>
        <span className="outline-status" role="status">{status}</span>
        <button type="button" className="outline-tool" onClick={() => setExpansion({ all: expansion.all === true ? false : true, overrides: {} })}>
          {t(expansion.all === true ? 'outline.collapseAll' : 'outline.expandAll')}
        </button>
        <button
          type="button"
          className="outline-tool"
          aria-label={t('outline.options')}
          onClick={(e) =>
            setMenu({
              anchor: { kind: 'element', element: e.currentTarget },
              page: {
                id: 'outlineOptions',
                title: t('outline.options'),
                sections: [
                  { id: 'scope', items: [{ kind: 'choices', id: 'scope', label: t('outline.scope'), choices: scopes.map((s) => ({ id: s, label: t(`findReplace.scope.${s}`), checked: scope === s, onSelect: () => setScope(s) })) }] },
                  {
                    id: 'show',
                    title: t('outline.showSection'),
                    items: [
                      { kind: 'choices', id: 'cards', label: t('outline.cardEntries'), hint: t('outline.cardEntriesHint'), choices: [{ id: 'on', label: t('outline.cardEntries'), checked: cardEntries, onSelect: () => (setCardEntries(!cardEntries), storeFlag(OUTLINE_CARD_ENTRIES_KEY, !cardEntries)) }] },
                      { kind: 'choices', id: 'levels', label: t('outline.levels'), hint: t('outline.levelsHint'), choices: [{ id: 'on', label: t('outline.levels'), checked: levels, onSelect: () => (setLevels(!levels), storeFlag(OUTLINE_LEVELS_KEY, !levels)) }] },
                    ],
                  },
                  {
                    id: 'navigate',
                    title: t('outline.navigateSection'),
                    items: [
                      { id: 'current', label: t('outline.revealCurrent'), onSelect: () => { setQuery(''); if (position) { expandAncestors(position); setActive(position); } } },
                      { id: 'expand', label: t('outline.expandAll'), onSelect: () => setExpansion({ all: true, overrides: {} }) },
                      { id: 'collapse', label: t('outline.collapseAll'), onSelect: () => setExpansion({ all: false, overrides: {} }) },
                    ],
                  },
                ],
              },
            })
          }
        >
          ⋯
        </button>
        <button type="button" className="outline-tool" aria-label={t('outline.close', { shortcut: shortcutLabel(t, 'toggleOutline') })} title={t('outline.close', { shortcut: shortcutLabel(t, 'toggleOutline') })} onClick={onClose}>
          ×
        </button>
      </div>
      <input
        ref={search}
        className="outline-search"
        type="search"
        value={query}
        placeholder={t('outline.searchPlaceholder', { scope: t(`findReplace.scope.${scope}`) })}
        aria-label={t('outline.searchPlaceholder', { scope: t(`findReplace.scope.${scope}`) })}
        onChange={(e) => setQuery(e.target.value)}
        onKeyDown={(e) => {
          if (e.key === 'Escape') {
            e.preventDefault();
            e.stopPropagation();
            if (query) setQuery('');
            else (props.onEscape ?? onClose)();
          } else if (e.key === 'ArrowDown' || e.key === 'Enter') {
            e.preventDefault();
            const firstMatch = rows.find((r) => r.ranges.length > 0) ?? rows[0];
            if (!firstMatch) return;
            setActive(firstMatch.node.key);
            tree.current?.focus();
            if (e.key === 'Enter') goTo(firstMatch);
          }
        }}
      />
      {!movesAllowed && (moving || selected.length > 0) ? <div className="outline-hint">{t('outline.moveUnfiltered')}</div> : null}
      {notice ? <div className="outline-notice" role="status" aria-live="polite">{notice}</div> : null}
      <div
        ref={tree}
        className="outline-tree"
        role="tree"
        aria-label={t('outline.title')}
        aria-multiselectable="true"
        tabIndex={0}
        aria-activedescendant={active ? `outline-row-${active}` : undefined}
        onKeyDown={onTreeKey}
        onScroll={(e) => setScrollTop(e.currentTarget.scrollTop)}
      >
        <div style={{ height: rows.length * ROW_HEIGHT, position: 'relative' }}>
          {rows.slice(first, last).map((row, k) => {
            const i = first + k;
            const node = row.node;
            const isActive = node.key === active;
            const dropHere = drag?.key === node.key ? drag : null;
            return (
              <div
                key={node.key}
                id={`outline-row-${node.key}`}
                role="treeitem"
                aria-level={row.depth + 1}
                aria-expanded={row.expandable ? row.expanded : undefined}
                aria-selected={selected.includes(node.key)}
                aria-setsize={row.siblings}
                aria-posinset={row.position + 1}
                className="outline-row"
                data-outline-row=""
                data-key={node.key}
                data-kind={node.kind}
                data-active={isActive ? 'true' : undefined}
                data-position={node.key === position ? 'current' : within.has(node.key) ? 'within' : undefined}
                data-move-target={moving?.target === node.key ? 'true' : undefined}
                data-drop={dropHere ? (dropHere.valid ? dropHere.placement : 'invalid') : undefined}
                style={{ top: i * ROW_HEIGHT, height: ROW_HEIGHT, paddingLeft: 6 + row.depth * 14 }}
                onPointerDown={onRowPointerDown(node)}
                onClick={(e) => {
                  const onLabel = e.target instanceof Element && !!e.target.closest('.outline-label');
                  const last = lastClick.current;
                  lastClick.current = { key: node.key, at: e.timeStamp };
                  if (onLabel && !e.shiftKey && !e.ctrlKey && !e.metaKey && isActive && last?.key === node.key && secondClickRenames(e.timeStamp - last.at)) {
                    startRename(node);
                    return;
                  }
                  if (e.ctrlKey || e.metaKey) {
                    if (selectable(node)) setSelected((s) => (s.includes(node.key) ? s.filter((x) => x !== node.key) : [...s, node.key]));
                    setActive(node.key);
                    return;
                  }
                  if (e.shiftKey && active) {
                    const a = rowIndex.get(active) ?? i;
                    const kind = node.kind === 'group' ? 'card' : node.kind;
                    const range = rows.slice(Math.min(a, i), Math.max(a, i) + 1).map((r) => r.node).filter((n) => (n.kind === 'group' ? 'card' : n.kind) === kind && selectable(n));
                    setSelected(range.map((n) => n.key));
                    setActive(node.key);
                    return;
                  }
                  setSelected(selectable(node) ? [node.key] : []);
                  goTo(row);
                  tree.current?.focus();
                }}
                onDoubleClick={() => startRename(node)}
                onContextMenu={(e) => {
                  e.preventDefault();
                  setActive(node.key);
                  rowMenu(node, { kind: 'point', x: e.clientX, y: e.clientY });
                }}
              >
                <span
                  className="outline-twisty"
                  aria-hidden="true"
                  onClick={(e) => {
                    e.stopPropagation();
                    if (row.expandable) setNodeExpanded(node.key, !row.expanded);
                  }}
                >
                  {row.expandable ? (row.expanded ? '▾' : '▸') : ''}
                </span>
                {node.kind === 'heading' && levels ? <span className="outline-level">{t('outline.level', { level: node.level })}</span> : null}
                {renaming?.key === node.key ? (
                  <RenameField draft={renaming} onDone={finishRename} label={t('outline.renameEntry')} />
                ) : (
                  <span className="outline-label">{highlight(label(node), row.ranges)}</span>
                )}
                {node.archive ? <span className="outline-badge">{t('outline.archive')}</span> : null}
                {node.pending ? <span className="outline-badge">…</span> : null}
              </div>
            );
          })}
        </div>
      </div>
      {menu ? <Menu page={menu.page} anchor={menu.anchor} onClose={() => setMenu(null)} /> : null}
      {deleting ? (
        <ConfirmDialog
          title={t('outline.deleteTitle')}
          message={t('outline.deleteConfirm', { label: deleting.length > 1 ? t('outline.moveCount', { count: deleting.length }) : label(deleting[0]!) })}
          confirmLabel={t('common.delete')}
          cancelLabel={t('common.cancel')}
          destructive
          onConfirm={confirmDelete}
          onCancel={() => {
            setDeleting(null);
            focusTree();
          }}
        />
      ) : null}
    </div>
  );
}

function highlight(text: string, ranges: Array<[number, number]>) {
  if (ranges.length === 0) return text;
  const out: Array<string | ReactElement> = [];
  let at = 0;
  ranges.forEach(([s, e], i) => {
    if (s > at) out.push(text.slice(at, s));
    out.push(<mark key={i}>{text.slice(s, e)}</mark>);
    at = e;
  });
  if (at < text.length) out.push(text.slice(at));
  return out;
}

function RenameField({ draft, onDone, label }: { draft: RenameDraft; onDone: (value: string | null) => void; label: string }) {
  const ref = useRef<HTMLInputElement>(null);
  const done = useRef(false);
  const finish = (value: string | null) => {
    if (done.current) return;
    done.current = true;
    onDone(value);
  };
  useEffect(() => {
    ref.current?.focus();
    ref.current?.select();
  }, []);
  return (
    <input
      ref={ref}
      className="outline-rename"
      defaultValue={draft.value}
      aria-label={label}
      data-file-draft-editor=""
      onPointerDown={(e) => e.stopPropagation()}
      onClick={(e) => e.stopPropagation()}
      onKeyDown={(e) => {
        e.stopPropagation();
        if (e.key === 'Enter') {
          e.preventDefault();
          finish(e.currentTarget.value);
        } else if (e.key === 'Escape') {
          e.preventDefault();
          finish(null);
        }
      }}
      onBlur={(e) => finish(e.currentTarget.value)}
    />
  );
}
