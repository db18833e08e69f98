// The row of columns of the active board: drag and drop of cards and columns, the add-column
// slot, the archive column last, the confirmations columns ask for and panning.
import { DndContext, DragOverlay, MeasuringStrategy } from '@dnd-kit/core';
import { horizontalListSortingStrategy, SortableContext } from '@dnd-kit/sortable';
import { useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState, type ReactNode } from 'react';
import type { DocumentSession, DocumentWindowState } from '../document-state';
import { visibleItemIndices } from '../filter';
import { AddColumnSlot } from './AddColumnSlot';
import { layoutClassFor, type LayoutClass } from './layoutClass';
import { editingLocked, type BoardAction } from './boardDispatch';
import { COLUMNS_AREA_ATTRIBUTE } from './boardContext';
import { Column } from './Column';
import { ColumnConfirmDialog } from './ColumnConfirmDialog';
import { DragPreview } from './DragPreview';
import { focusBoardTarget, focusMayMove } from './focusTargets';
import { columnWidthOf, widthPixels } from './model/columnFacts';
import { COLUMN_WINDOW_OVERSCAN_PX, columnRuns } from './model/columnWindowing';
import { confirmationAction, type ColumnConfirmation } from './model/columnCommands';
import { columnDragId } from './model/dropTargets';
import { readSelection, selectedCount } from './model/selection';
import { useBoardSensors } from './sensors';
import { boardCollision, useBoardDrag } from './useBoardDrag';
import { useInputQuiet } from './useInputQuiet';
import { usePanning } from './usePanning';
import { markFrameAfter } from '../timing/userTiming';


export interface ColumnsContainerProps {
  state: DocumentWindowState;
  session: DocumentSession;
  dispatch: (action: BoardAction) => void;
  notify: (text: string) => void;
}

function useLayoutClass(): LayoutClass {
  const [layout, setLayout] = useState<LayoutClass>(() => layoutClassFor(typeof window === 'undefined' ? 1400 : window.innerWidth));
  useEffect(() => {
    const update = () => setLayout(layoutClassFor(window.innerWidth));
    window.addEventListener('resize', update);
    return () => window.removeEventListener('resize', update);
  }, []);
  return layout;
}

// The horizontal scroll is followed in steps: the drawn columns reach well past either side.
const SCROLL_STEP_PX = 200;

interface AreaView {
  /** The columns area's inner width: what full-width columns and presets resolve against. */
  available: number;
  /** Its visible width, its left padding and its horizontal scroll (in steps). */
  viewport: number;
  padding: number;
  scrollLeft: number;
}

function useAreaView(area: React.RefObject<HTMLElement | null>, deps: unknown[]): AreaView {
  const [width, setWidth] = useState(576);
  const [view, setView] = useState({ viewport: typeof window === 'undefined' ? 1400 : window.innerWidth, padding: 0 });
  const [scrollLeft, setScrollLeft] = useState(0);
  useEffect(() => {
    const el = area.current;
    if (!el) return;
    const onScroll = () => setScrollLeft(Math.floor(el.scrollLeft / SCROLL_STEP_PX) * SCROLL_STEP_PX);
    onScroll();
    el.addEventListener('scroll', onScroll, { passive: true });
    return () => el.removeEventListener('scroll', onScroll);
  }, [area]);
  useLayoutEffect(() => {
    const el = area.current;
    if (!el) return;
    const measure = () => {
      const style = getComputedStyle(el);
      const padding = parseFloat(style.paddingLeft) || 0;
      const inner = el.clientWidth - padding - (parseFloat(style.paddingRight) || 0);
      if (inner > 0) setWidth(Math.max(1, Math.round(inner)));
      if (el.clientWidth > 0) setView((v) => (v.viewport === el.clientWidth && v.padding === padding ? v : { viewport: el.clientWidth, padding }));
    };
    measure();
    if (typeof ResizeObserver === 'undefined') {
      window.addEventListener('resize', measure);
      return () => window.removeEventListener('resize', measure);
    }
    const ro = new ResizeObserver(measure);
    ro.observe(el);
    return () => ro.disconnect();
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, deps);
  return { available: width, viewport: view.viewport, padding: view.padding, scrollLeft };
}

/**
 * How far beyond the visible width columns are drawn. The first frame of a board holds only the
 * columns in view, so opening waits for no card that cannot be seen; the columns either side
 * follow once the writer pauses, as a transition, which the page answers between.
 */
function useDrawnMargin(): number {
  return useInputQuiet() ? COLUMN_WINDOW_OVERSCAN_PX : 0;
}

export function ColumnsContainer({ state, session, dispatch, notify }: ColumnsContainerProps) {
  const boardIndex = state.activeBoard;
  const board = state.boards[boardIndex]!;
  const locked = editingLocked(state);
  const area = useRef<HTMLDivElement>(null);
  const [confirmation, setConfirmation] = useState<ColumnConfirmation | null>(null);
  const layout = useLayoutClass();
  const areaView = useAreaView(area, [board.id, layout, state.appViewScale]);
  const available = areaView.available;
  const sensors = useBoardSensors();
  const drag = useBoardDrag(area, () => session.getState(), boardIndex, dispatch);
  usePanning(area, true);
  // For the benchmarks: when a document's board first stands on the page, and its first frame.
  useLayoutEffect(() => markFrameAfter('tessmarch:board-committed', 'tessmarch:board-frame', 'tessmarch:board-painted'), [state.documentHandle]);
  const margin = useDrawnMargin();

  // Focus stays on something the board shows.
  const focusedColumn = board.columns[state.focusedColumnIndex];
  useEffect(() => {
    if (!focusedColumn || state.focusedItemIndex === null) return;
    const visible = visibleItemIndices(focusedColumn, state.filter, state.filterMode, state.collapsedGroups);
    if (visible.includes(state.focusedItemIndex)) return;
    dispatch({ type: 'SET_FOCUS', columnIndex: state.focusedColumnIndex, itemIndex: visible[0] ?? null });
  }, [focusedColumn, state.focusedColumnIndex, state.focusedItemIndex, state.filter, state.filterMode, state.collapsedGroups, dispatch]);

  // The card at the focused place: an edit that moves cards (a group made, undone or redone)
  // can put another card there, and the keyboard focus must follow it.
  const focusedCardId = state.focusedItemIndex === null ? null : (focusedColumn?.items[state.focusedItemIndex]?.id ?? null);
  useEffect(() => {
    if (state.activePanel !== 'main' || confirmation) return;
    const columnIndex = state.focusedColumnIndex;
    const itemIndex = state.focusedItemIndex;
    const mayMove = () => {
      const now = session.getState();
      if (now.activePanel !== 'main' || now.focusedColumnIndex !== columnIndex || now.focusedItemIndex !== itemIndex) return false;
      return focusMayMove(area.current, columnIndex, itemIndex);
    };
    // Asked again on the frame that focuses: an editor opened meanwhile keeps the focus.
    if (mayMove()) focusBoardTarget(columnIndex, itemIndex, mayMove);
  }, [session, state.activePanel, state.focusedColumnIndex, state.focusedItemIndex, focusedCardId, confirmation, board.id]);

  useEffect(() => {
    const el = area.current?.querySelector<HTMLElement>(`[data-board-column][data-column-index="${state.focusedColumnIndex}"]`);
    el?.scrollIntoView?.({ block: 'nearest', inline: 'nearest' });
    // Only a change of the available width brings the focused column back into view at once.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [available]);

  const regular = useMemo(() => board.columns.map((c, i) => ({ c, i })).filter(({ c }) => !c.isArchive), [board.columns]);
  const archive = useMemo(() => board.columns.map((c, i) => ({ c, i })).find(({ c }) => c.isArchive), [board.columns]);
  const gap = layout === 'wide' ? 16 : layout === 'medium' ? 12 : 8;
  const selectionCount = selectedCount(readSelection(state.selection));
  const draggedCard = useMemo(
    () => (drag.drag?.kind === 'item' ? board.columns.flatMap((c) => c.items).find((card) => card.id === drag.drag!.activeId) : undefined),
    [drag.drag, board.columns],
  );
  const draggedColumn = drag.drag?.kind === 'column' ? board.columns.find((c) => columnDragId(c.id) === drag.drag!.activeId) : undefined;
  const selectedDragged = draggedCard && readSelection(state.selection)?.itemIds.includes(draggedCard.id) ? selectionCount : 1;

  // Handed to every column: the same functions on every draw, so a column is drawn again only
  // when something it shows changes.
  const notifyRef = useRef(notify);
  notifyRef.current = notify;
  const columnNotify = useCallback((text: string) => notifyRef.current(text), []);
  const scrollColumnsBy = useCallback((dx: number) => {
    if (area.current) area.current.scrollLeft += dx;
  }, []);
  const indicator = drag.indicator;

  const column = (c: (typeof board.columns)[number], i: number) => (
    <Column
      key={c.id}
      state={state}
      dispatch={dispatch}
      notify={columnNotify}
      boardIndex={boardIndex}
      columnIndex={i}
      dropIndicator={indicator?.columnIndex === i && indicator.boardIndex === boardIndex ? indicator : null}
      onRequestConfirmation={setConfirmation}
      availableWidth={available}
      scrollColumnsBy={scrollColumnsBy}
    />
  );

  // The row in order: the regular columns, the add-column slot, the archive. Only those near the
  // visible part of the row are drawn, with the focused and the dragged column wherever they are.
  const addSlotWidth = layout === 'compact' ? 40 : 48;
  const row = useMemo(() => [...regular, ...(archive ? [archive] : [])], [regular, archive]);
  const draggedColumnIndex = draggedColumn ? board.columns.indexOf(draggedColumn) : -1;
  const runs = useMemo(() => {
    const widths = row.map(({ i }) => widthPixels(columnWidthOf(board, i), available));
    // The slot stands after the regular columns, as a column of its own width.
    widths.splice(regular.length, 0, addSlotWidth);
    const place = (columnIndex: number) => {
      const k = row.findIndex(({ i }) => i === columnIndex);
      return k === -1 ? null : k < regular.length ? k : k + 1;
    };
    return columnRuns({
      widths,
      gap,
      offset: areaView.padding,
      scrollLeft: areaView.scrollLeft,
      viewportWidth: areaView.viewport,
      overscan: margin,
      keep: [regular.length, place(state.focusedColumnIndex), draggedColumnIndex === -1 ? null : place(draggedColumnIndex)],
    });
  }, [row, regular.length, board, available, addSlotWidth, gap, areaView.padding, areaView.scrollLeft, areaView.viewport, margin, state.focusedColumnIndex, draggedColumnIndex]);
  const drawnRegular = runs.flatMap((r) => (r.kind === 'column' && r.index < regular.length ? [regular[r.index]!] : []));
  const spacer = (key: string, width: number) => <div key={key} className="board-column-spacer" style={{ width, minWidth: width }} aria-hidden="true" />;
  const drawn = (from: number, to: number, each: (k: number) => ReactNode): ReactNode[] =>
    runs.flatMap((r): ReactNode[] => {
      if (r.kind === 'column') return r.index >= from && r.index < to ? [each(r.index)] : [];
      // A spacer never reaches across the slot, which is always drawn.
      return r.from >= from && r.to <= to ? [spacer(`spacer-${r.from}`, r.width)] : [];
    });

  const cancelConfirmation = () => {
    const c = confirmation;
    setConfirmation(null);
    if (c && (c.kind === 'delete-column' || c.kind === 'delete-empty-column')) {
      dispatch({ type: 'SET_ACTIVE_PANEL', panel: 'main' });
      dispatch({ type: 'SET_FOCUS', columnIndex: c.columnIndex, itemIndex: null });
      focusBoardTarget(c.columnIndex, null);
    }
  };

  return (
    <DndContext
      sensors={sensors}
      collisionDetection={boardCollision}
      measuring={{ droppable: { strategy: MeasuringStrategy.WhileDragging } }}
      onDragStart={drag.onDragStart}
      onDragMove={drag.onDragMove}
      onDragOver={drag.onDragOver}
      onDragEnd={drag.onDragEnd}
      onDragCancel={drag.onDragCancel}
    >
      <div
        ref={area}
        className="board-columns-area"
        data-layout-mode={layout}
        {...{ [COLUMNS_AREA_ATTRIBUTE]: '' }}
        style={{ gap }}
      >
        <SortableContext items={drawnRegular.map(({ c }) => columnDragId(c.id))} strategy={horizontalListSortingStrategy}>
          {drawn(0, regular.length, (k) => column(regular[k]!.c, regular[k]!.i))}
        </SortableContext>
        <AddColumnSlot
          boardId={board.id}
          width={widthPixels(board.settings.columnWidth.default, available)}
          compact={layout === 'compact'}
          disabled={locked}
          onAdd={(name) => dispatch({ type: 'ADD_COLUMN', boardIndex, name, insertIndex: regular.length })}
          onNeighbour={(direction) => {
            const target = direction === 'left' ? regular[regular.length - 1]?.i : archive?.i;
            if (target === undefined) return;
            dispatch({ type: 'SET_FOCUS', columnIndex: target, itemIndex: null });
            focusBoardTarget(target, null);
          }}
        />
        {archive ? drawn(regular.length + 1, regular.length + 2, () => column(archive.c, archive.i)) : null}
      </div>
      <DragOverlay dropAnimation={null}>
        {draggedCard ? <DragPreview kind="item" card={draggedCard} size={drag.drag?.size ?? null} count={selectedDragged} /> : null}
        {draggedColumn ? <DragPreview kind="column" name={draggedColumn.name} width={drag.drag?.size?.width ?? 288} /> : null}
      </DragOverlay>
      {confirmation ? (
        <ColumnConfirmDialog
          confirmation={confirmation}
          onCancel={cancelConfirmation}
          onConfirm={() => {
            const c = confirmation;
            setConfirmation(null);
            dispatch(confirmationAction(c));
          }}
        />
      ) : null}
    </DndContext>
  );
}

