// The side panel of a workspace window: the document's boards, to select, rename, add, duplicate,
// reorder, delete and configure; the panel's own menu, its width, and the document's counts.
import { closestCenter, DndContext, type DragEndEvent } from '@dnd-kit/core';
import { SortableContext, useSortable, verticalListSortingStrategy } from '@dnd-kit/sortable';
import { CSS } from '@dnd-kit/utilities';
import { useEffect, useMemo, useRef, useState, type CSSProperties, type KeyboardEvent, type PointerEvent as ReactPointerEvent } from 'react';
import { useTranslation } from 'react-i18next';
import { dispatchBoard, editingLocked } from '../board/boardDispatch';
import { useBoardSensors } from '../board/sensors';
import { useCommandContribution } from '../command-palette/contributions';
import { COUNT_MODES, type Board } from '../document';
import type { DocumentSession, DocumentWindowState } from '../document-state';
import { isPrimaryModifier, matchesShortcut } from '../shortcuts';
import { ConfirmDialog, Menu, type MenuAnchor, type MenuPage } from '../ui';
import { onBoardCommandRequest } from '../workspace-commands';
import { useSurfaces } from '../workspace/SurfaceProvider';
import { emitTo, listen } from '../bridge';
import { closeWindowByLabel, currentWindowLabel } from '../bridge/windows';
import { heldCountInspectorLabel, openCountInspectorWindow } from '../windows/countInspectorWindow';
import { buildCountInspectorPayload as countInspectorPayload, countOptionsOf, mergeInspectorUpdate, useDocumentCounts } from '../counts';
import { boardMenuPage } from './boardMenu';
import { announceBoardActivated, BOARD_PANEL_ADD_REQUEST, duplicateBoard, moveBoard, pasteColumnInto, setBoardCountMode, setBoardIncluded } from './boardActions';
import { requestBoardRename } from './boardRename';
import { NameField } from './NameField';
import { boardBadge, boardGlyph, compactNumber, countLabel, effectiveBoardCountMode, focusAfterDelete, optimizedPanelWidth, COLLAPSED_WIDTH } from './panelModel';
import './sidePanel.css';

export interface SidePanelProps {
  state: DocumentWindowState;
  session: DocumentSession;
}

function focusBoardButton(index: number): void {
  requestAnimationFrame(() => document.querySelector<HTMLElement>(`[data-board-panel] [data-board-index="${index}"]`)?.focus());
}

function measureName(text: string): number {
  const sample = document.querySelector<HTMLElement>('[data-board-panel] .side-panel-board-name');
  const font = sample ? getComputedStyle(sample).font : '14px system-ui';
  const context = document.createElement('canvas').getContext('2d');
  if (!context) return text.length * 8;
  context.font = font || '14px system-ui';
  return context.measureText(text).width;
}

interface EntryProps {
  board: Board;
  index: number;
  state: DocumentWindowState;
  collapsed: boolean;
  counts: string | null;
  renaming: boolean;
  busy: boolean;
  onSelect: () => void;
  onKeyDown: (event: KeyboardEvent<HTMLButtonElement>) => void;
  onRename: () => void;
  onRenameDone: (value: string | null) => void;
  onMenu: (point: { x: number; y: number }) => void;
  onFocus: () => void;
}

function BoardEntry(props: EntryProps) {
  const { t } = useTranslation();
  const { board, index, state } = props;
  const sortable = useSortable({ id: board.id, disabled: props.busy });
  const style: CSSProperties = { transform: CSS.Transform.toString(sortable.transform), transition: sortable.transition };
  const glyph = boardGlyph(index);
  const active = index === state.activeBoard;
  const focusable = index === state.focusedBoardIndex;
  if (props.renaming)
    return (
      <li ref={sortable.setNodeRef} style={style} className="side-panel-entry">
        <NameField owner={`sidepanel-rename:${board.id}`} initial={board.name} label={t('sidePanel.renameBoard')} onCommit={(v) => props.onRenameDone(v)} onCancel={() => props.onRenameDone(null)} />
      </li>
    );
  return (
    <li ref={sortable.setNodeRef} style={style} className="side-panel-entry" data-dragging={sortable.isDragging ? 'true' : undefined}>
      <button
        type="button"
        className="side-panel-board"
        aria-current={active ? 'true' : undefined}
        data-board-index={index}
        data-board-id={board.id}
        tabIndex={focusable ? 0 : -1}
        title={props.collapsed ? board.name : undefined}
        onClick={props.onSelect}
        onDoubleClick={props.onRename}
        onKeyDown={props.onKeyDown}
        onFocus={props.onFocus}
        onContextMenu={(event) => {
          event.preventDefault();
          props.onMenu({ x: event.clientX, y: event.clientY });
        }}
      >
        {props.collapsed ? (
          <span className="side-panel-badge" aria-hidden="true">{boardBadge(board.name)}</span>
        ) : (
          <>
            <span className="side-panel-glyph" aria-hidden="true">{glyph ?? ''}</span>
            <span className="side-panel-board-name">{board.name}</span>
            {props.counts ? <span className="side-panel-count">({props.counts})</span> : null}
          </>
        )}
        {props.collapsed ? <span className="visually-hidden">{board.name}</span> : null}
      </button>
      {props.collapsed ? null : (
        <span className="side-panel-handle" {...sortable.attributes} {...sortable.listeners} tabIndex={-1} aria-label={t('sidePanel.reorderBoard')} data-drag-handle="">
          ⠿
        </span>
      )}
    </li>
  );
}


export function SidePanel({ state, session }: SidePanelProps) {
  const { t } = useTranslation();
  const surfaces = useSurfaces();
  const sensors = useBoardSensors();
  const [renaming, setRenaming] = useState<number | null>(null);
  const [adding, setAdding] = useState<number | null>(null);
  const [menu, setMenu] = useState<{ index: number; anchor: MenuAnchor } | null>(null);
  const [panelMenu, setPanelMenu] = useState<MenuAnchor | null>(null);
  const [deleting, setDeleting] = useState<number | null>(null);
  const [resizing, setResizing] = useState(false);
  const panel = useRef<HTMLElement>(null);
  const collapsed = state.isBoardPanelCollapsed;
  const locked = editingLocked(state);
  const dispatch = (action: Parameters<typeof dispatchBoard>[1]) => dispatchBoard(session, action);
  const latest = useRef({ state, collapsed, locked });
  latest.current = { state, collapsed, locked };

  const select = (index: number) => {
    const board = session.getState().boards[index];
    if (!board) return;
    dispatch({ type: 'SET_ACTIVE_PANEL', panel: 'boards' });
    dispatch({ type: 'SET_ACTIVE_BOARD', index });
    dispatch({ type: 'SET_FOCUSED_BOARD', index });
    announceBoardActivated(board.id);
  };

  const startRename = (index: number) => {
    if (latest.current.locked) return;
    if (latest.current.collapsed) dispatch({ type: 'TOGGLE_BOARD_PANEL' });
    setRenaming(index);
  };
  const openAdd = (insertIndex: number) => {
    if (latest.current.locked) return;
    const count = session.getState().boards.length;
    if (latest.current.collapsed) dispatch({ type: 'TOGGLE_BOARD_PANEL' });
    setAdding(Math.max(0, Math.min(count, insertIndex)));
  };
  const askDelete = (index: number) => {
    if (!latest.current.locked && session.getState().boards[index]) setDeleting(index);
  };

  // Requests from the palette, the board title and the keyboard.
  useEffect(() => {
    const onAdd = (event: Event) => {
      const detail = (event as CustomEvent<{ insertIndex?: unknown } | null>).detail;
      const at = typeof detail?.insertIndex === 'number' ? detail.insertIndex : session.getState().boards.length;
      openAdd(at);
    };
    window.addEventListener(BOARD_PANEL_ADD_REQUEST, onAdd);
    const stop = onBoardCommandRequest((detail) => {
      const now = session.getState();
      const index = now.boards.findIndex((b) => b.id === detail.boardId);
      if (index < 0 || editingLocked(now)) return false;
      switch (detail.command) {
        case 'rename':
          startRename(index);
          return true;
        case 'pasteColumn':
          return pasteColumnInto(session, index);
        case 'toggleExportIncluded':
          setBoardIncluded(session, index, 'exportIncluded', now.boards[index]!.settings.exportIncluded === false);
          return true;
        case 'delete':
          askDelete(index);
          return true;
        default:
          return false;
      }
    });
    return () => {
      window.removeEventListener(BOARD_PANEL_ADD_REQUEST, onAdd);
      stop();
    };
    // The handlers read the state through the session and `latest`.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [session]);

  // The count inspector's toggle in the palette.
  const [inspectorWindow, setInspectorWindow] = useState<string | null>(null);
  // Only the inspector this window holds, or this window closing it, says it is gone.
  useEffect(
    () =>
      listen<{ label?: unknown } | null>('count-inspector:closed', (payload, source) => {
        const named = payload && typeof payload.label === 'string' ? payload.label : source;
        setInspectorWindow((held) => (held !== null && (named === held || source === currentWindowLabel()) ? null : held));
      }),
    [],
  );
  // Only the inspector this window opened is answered and listened to.
  useEffect(() => {
    const fromInspector = (source: string) => source !== '' && source === heldCountInspectorLabel();
    const sync = (label: string) => {
      const now = session.getState();
      emitTo(label, 'count-inspector:sync', countInspectorPayload(now, now.theme)).catch(() => setInspectorWindow(null));
    };
    const stops = [
      listen('count-inspector:ready', (_payload, source) => {
        if (fromInspector(source)) sync(source);
      }),
      listen('count-inspector:update', (payload, source) => {
        const now = session.getState();
        if (!fromInspector(source) || editingLocked(now)) return;
        const countStats = mergeInspectorUpdate(now.settings.countStats, payload);
        if (JSON.stringify(countStats) !== JSON.stringify(now.settings.countStats)) dispatchBoard(session, { type: 'UPDATE_SETTINGS', settings: { countStats } });
      }),
    ];
    return () => stops.forEach((stop) => stop());
  }, [session]);
  // While it is open the inspector follows what its counts are made of.
  useEffect(() => {
    if (!inspectorWindow) return;
    const now = session.getState();
    emitTo(inspectorWindow, 'count-inspector:sync', countInspectorPayload(now, now.theme)).catch(() => setInspectorWindow(null));
  }, [inspectorWindow, session, state.boards, state.filter, state.filterMode, state.settings.cardSyntax, state.settings.countStats, state.settings.textScale, state.theme, state.documentHandle]);
  const inspectorOpen = surfaces.presentsInternally ? surfaces.utilitySurface?.kind === 'countInspector' : inspectorWindow !== null;
  const toggleInspector = () => {
    if (surfaces.presentsInternally) {
      if (inspectorOpen) surfaces.closeUtilitySurface();
      else surfaces.presentSurface({ kind: 'countInspector' });
      return;
    }
    if (inspectorWindow) {
      void closeWindowByLabel(inspectorWindow).catch(() => undefined);
      setInspectorWindow(null);
      return;
    }
    const now = session.getState();
    // A failure leaves the inspector closed.
    void openCountInspectorWindow(t('countStats.inspectorTitle'), countInspectorPayload(now, now.theme))
      .then((label) => setInspectorWindow(label))
      .catch(() => setInspectorWindow(null));
  };
  useCommandContribution('countInspector', (ctx) => [
    {
      id: 'toggleCountInspector',
      title: ctx.t(inspectorOpen ? 'countStats.inspectorCloseButton' : 'countStats.inspectorOpenButton'),
      section: 'view',
      keywords: ['count', 'words', 'characters', 'statistics', 'stats', 'totals', 'inspector', 'goal'],
      isAvailable: () => true,
      run: toggleInspector,
    },
  ]);

  const onBoardKey = (index: number) => (event: KeyboardEvent<HTMLButtonElement>) => {
    if (event.nativeEvent.isComposing) return;
    const primary = isPrimaryModifier(event);
    const arrow = event.key === 'ArrowUp' || event.key === 'ArrowDown';
    const down = event.key === 'ArrowDown';
    const take = () => {
      event.preventDefault();
      event.stopPropagation();
    };
    if (primary && arrow && event.shiftKey && !event.altKey) {
      take();
      duplicateBoard(session, index, down);
      focusBoardButton(down ? index + 1 : index);
      return;
    }
    if (primary && arrow && !event.shiftKey && !event.altKey) {
      take();
      if (moveBoard(session, index, down)) focusBoardButton(down ? index + 1 : index - 1);
      return;
    }
    if (matchesShortcut(event, 'addCardAbove') || matchesShortcut(event, 'addCardBelow')) {
      take();
      openAdd(matchesShortcut(event, 'addCardAbove') ? index : index + 1);
      return;
    }
    if (matchesShortcut(event, 'deleteBoard')) {
      take();
      askDelete(index);
      return;
    }
    if (event.altKey || event.ctrlKey || event.metaKey || event.shiftKey) return;
    if (arrow) {
      take();
      const next = index + (down ? 1 : -1);
      if (next < 0 || next >= state.boards.length) return;
      select(next);
      focusBoardButton(next);
    } else if (event.key === 'F2' || event.key === 'Enter') {
      take();
      startRename(index);
    } else if (event.key === 'ArrowRight') {
      take();
      dispatch({ type: 'SET_ACTIVE_PANEL', panel: 'main' });
      requestAnimationFrame(() => {
        const now = session.getState();
        const target =
          document.querySelector<HTMLElement>(`[data-board-column][data-column-index="${now.focusedColumnIndex}"] [data-item-index="${now.focusedItemIndex ?? -1}"] [data-card-root]`) ??
          document.querySelector<HTMLElement>(`[data-board-column][data-column-index="${now.focusedColumnIndex}"]`) ??
          document.querySelector<HTMLElement>('[data-board-column]');
        target?.focus();
      });
    }
  };

  const onDragEnd = (event: DragEndEvent) => {
    if (!event.over || event.active.id === event.over.id || locked) return;
    const from = state.boards.findIndex((b) => b.id === event.active.id);
    const to = state.boards.findIndex((b) => b.id === event.over!.id);
    if (from < 0 || to < 0) return;
    dispatch({ type: 'REORDER_BOARDS', fromIndex: from, toIndex: to });
    focusBoardButton(to);
  };

  const confirmDelete = () => {
    const index = deleting;
    setDeleting(null);
    if (index === null) return;
    const count = session.getState().boards.length;
    dispatch({ type: 'DELETE_BOARD', index });
    const next = focusAfterDelete(index, count);
    if (next !== null) {
      dispatch({ type: 'SET_FOCUSED_BOARD', index: next });
      focusBoardButton(next);
    }
  };

  const finishRename = (index: number, value: string | null) => {
    setRenaming(null);
    if (value !== null) requestBoardRename(session, index, value);
    focusBoardButton(index);
  };
  const finishAdd = (value: string | null) => {
    const at = adding;
    setAdding(null);
    if (at === null) return;
    const name = value?.trim() ?? '';
    if (name === '') {
      focusBoardButton(Math.min(at, Math.max(0, session.getState().boards.length - 1)));
      return;
    }
    dispatch({ type: 'ADD_BOARD', name, insertIndex: at });
    select(at);
    focusBoardButton(at);
  };

  // Per-board counts, not while collapsed; the document's counts at the foot.
  const documentMode = state.settings.countStats.documentCountMode;
  // A long document is counted in slices, so the page answers while it is counted.
  const countOptions = useMemo(
    () => countOptionsOf(state),
    // eslint-disable-next-line react-hooks/exhaustive-deps
    [state.boards, state.settings, state.filter, state.filterMode, state.documentHandle],
  );
  const counts = useDocumentCounts(
    {
      boards: state.boards,
      options: countOptions,
      shown: (b: Board) => !collapsed && effectiveBoardCountMode(b, state.settings) !== 'off',
      totalShown: documentMode !== 'off',
    },
    [state.boards, countOptions, state.settings, collapsed, documentMode],
  );
  const labels = { words: t('countStats.wordsAbbrev'), chars: t('countStats.charsAbbrev') };

  const onResizeStart = (event: ReactPointerEvent<HTMLDivElement>) => {
    if (event.button !== 0 || collapsed) return;
    event.preventDefault();
    const left = panel.current?.getBoundingClientRect().left ?? 0;
    setResizing(true);
    document.body.style.cursor = 'col-resize';
    document.body.style.userSelect = 'none';
    const move = (e: PointerEvent) => dispatch({ type: 'SET_BOARD_PANEL_WIDTH', width: Math.round(e.clientX - left) });
    const end = () => {
      setResizing(false);
      document.body.style.cursor = '';
      document.body.style.userSelect = '';
      window.removeEventListener('pointermove', move);
      window.removeEventListener('pointerup', end);
      window.removeEventListener('pointercancel', end);
    };
    window.addEventListener('pointermove', move);
    window.addEventListener('pointerup', end);
    window.addEventListener('pointercancel', end);
  };

  const boardMenu = (index: number): MenuPage =>
    boardMenuPage(state, index, (k, v) => t(k, v), {
      rename: () => startRename(index),
      pasteColumn: () => void pasteColumnInto(session, index),
      duplicate: (below) => duplicateBoard(session, index, below),
      add: (below) => openAdd(below ? index + 1 : index),
      move: (down) => void moveBoard(session, index, down),
      setIncluded: (field, value) => setBoardIncluded(session, index, field, value),
      setCountMode: (mode) => setBoardCountMode(session, index, mode),
      remove: () => askDelete(index),
    });

  const panelMenuPage = (): MenuPage => ({
    id: 'boardPanel',
    title: t('sidePanel.boardPanelMenuTitle'),
    sections: [
      {
        id: 'panel',
        items: [
          { id: 'sort', label: t('sidePanel.menuSortBoardsAlphabetically'), disabled: locked || state.boards.length < 2, onSelect: () => dispatch({ type: 'SORT_BOARDS_ALPHA' }) },
          { id: 'optimize', label: t('sidePanel.menuSetOptimizedWidth'), disabled: collapsed, onSelect: () => dispatch({ type: 'SET_BOARD_PANEL_WIDTH', width: optimizedPanelWidth(state.boards.map((b) => b.name), measureName) }) },
          { id: 'toggle', label: t('sidePanel.menuToggleWidth'), onSelect: () => dispatch({ type: 'TOGGLE_BOARD_PANEL' }) },
        ],
      },
      {
        id: 'counts',
        items: [
          {
            kind: 'choices',
            id: 'mode',
            label: t('countStats.boardPanelMenuSection'),
            choices: COUNT_MODES.map((m) => ({
              id: m,
              label: t(`countStats.modes.${m}`),
              checked: state.settings.countStats.boardCountMode === m,
              disabled: locked,
              onSelect: () => dispatch({ type: 'UPDATE_SETTINGS', settings: { countStats: { ...state.settings.countStats, boardCountMode: m } } }),
            })),
          },
        ],
      },
    ],
  });

  const busy = renaming !== null || adding !== null;
  const addField = (at: number) => (
    <li key={`add-${at}`} className="side-panel-entry">
      <NameField owner="sidepanel-add-board" initial="" label={t('sidePanel.boardNamePlaceholder')} placeholder={t('sidePanel.boardNamePlaceholder')} onCommit={finishAdd} onCancel={() => finishAdd(null)} />
    </li>
  );
  const total = counts.total;
  const totalTitle = `${t('countStats.inspectorWords')}: ${total.words.toLocaleString()} · ${t('countStats.inspectorChars')}: ${total.chars.toLocaleString()}`;

  return (
    <aside
      ref={panel}
      className="side-panel"
      aria-label={t('common.boards')}
      data-board-panel=""
      data-collapsed={collapsed ? 'true' : 'false'}
      data-resizing={resizing ? 'true' : undefined}
      data-focus-dim-chrome={state.focusMode !== 'off' && state.activePanel === 'main' ? 'true' : undefined}
      style={{ width: collapsed ? COLLAPSED_WIDTH : state.boardPanelWidth }}
    >
      <div className="side-panel-header">
        <button
          type="button"
          className="side-panel-title"
          aria-label={t(collapsed ? 'sidePanel.expandBoardsPanel' : 'sidePanel.collapseBoardsPanel')}
          title={t(collapsed ? 'sidePanel.expandBoardsPanel' : 'sidePanel.collapseBoardsPanel')}
          aria-expanded={!collapsed}
          onClick={() => dispatch({ type: 'TOGGLE_BOARD_PANEL' })}
          onContextMenu={(event) => {
            event.preventDefault();
            setPanelMenu({ kind: 'point', x: event.clientX, y: event.clientY });
          }}
        >
          {collapsed ? '»' : t('common.boards')}
        </button>
      </div>
      <DndContext sensors={sensors} collisionDetection={closestCenter} onDragEnd={onDragEnd}>
        <SortableContext items={state.boards.map((b) => b.id)} strategy={verticalListSortingStrategy}>
          <ul className="side-panel-list">
            {state.boards.map((board, index) => (
              <FragmentWithAdd key={board.id} add={adding === index ? addField(index) : null}>
                <BoardEntry
                  board={board}
                  index={index}
                  state={state}
                  collapsed={collapsed}
                  counts={countLabel(effectiveBoardCountMode(board, state.settings), counts.perBoard.get(board.id) ?? { words: 0, chars: 0 }, labels)}
                  renaming={renaming === index}
                  busy={busy}
                  onSelect={() => select(index)}
                  onFocus={() => {
                    if (session.getState().focusedBoardIndex !== index) dispatch({ type: 'SET_FOCUSED_BOARD', index });
                  }}
                  onKeyDown={onBoardKey(index)}
                  onRename={() => startRename(index)}
                  onRenameDone={(value) => finishRename(index, value)}
                  onMenu={(point) => {
                    select(index);
                    setMenu({ index, anchor: { kind: 'point', ...point } });
                  }}
                />
              </FragmentWithAdd>
            ))}
            {adding !== null && adding >= state.boards.length ? addField(state.boards.length) : null}
          </ul>
        </SortableContext>
      </DndContext>
      <div className="side-panel-foot">
        <div className="side-panel-counts" title={documentMode === 'off' ? undefined : totalTitle}>
          <span className="side-panel-counts-text">
            {documentMode === 'off'
              ? collapsed
                ? ''
                : t('countStats.documentCountsOff')
              : collapsed
                ? [documentMode !== 'chars' ? `${labels.words} ${compactNumber(total.words)}` : null, documentMode !== 'words' ? `${labels.chars} ${compactNumber(total.chars)}` : null].filter(Boolean).join(' ')
                : countLabel(documentMode, total, labels)}
          </span>
          <button type="button" className="side-panel-info" aria-pressed={inspectorOpen} aria-label={t(inspectorOpen ? 'countStats.inspectorCloseButton' : 'countStats.inspectorOpenButton')} title={t(inspectorOpen ? 'countStats.inspectorCloseButton' : 'countStats.inspectorOpenButton')} onClick={toggleInspector}>
            i
          </button>
        </div>
        <button type="button" className="side-panel-add" aria-label={collapsed ? t('common.addBoard') : undefined} disabled={locked} onClick={() => openAdd(state.boards.length)}>
          {collapsed ? '+' : `+ ${t('common.addBoard')}`}
        </button>
      </div>
      {collapsed ? null : <div className="side-panel-resize" role="separator" aria-orientation="vertical" aria-label={t('sidePanel.resizeBoardsPanel')} onPointerDown={onResizeStart} />}
      {menu && state.boards[menu.index] ? <Menu page={boardMenu(menu.index)} anchor={menu.anchor} movable size={{ width: 352, height: 560 }} onClose={() => setMenu(null)} /> : null}
      {panelMenu ? <Menu page={panelMenuPage()} anchor={panelMenu} placement="right-start" onClose={() => setPanelMenu(null)} /> : null}
      {deleting !== null && state.boards[deleting] ? (
        <ConfirmDialog
          title={t('sidePanel.confirmDeleteTitle')}
          message={t('sidePanel.confirmDeleteMessage', { boardName: state.boards[deleting]!.name })}
          confirmLabel={t('common.delete')}
          cancelLabel={t('common.cancel')}
          destructive
          onConfirm={confirmDelete}
          onCancel={() => {
            const index = deleting;
            setDeleting(null);
            focusBoardButton(Math.min(index, state.boards.length - 1));
          }}
        />
      ) : null}
    </aside>
  );
}

function FragmentWithAdd({ add, children }: { add: React.ReactNode; children: React.ReactNode }) {
  return (
    <>
      {add}
      {children}
    </>
  );
}
