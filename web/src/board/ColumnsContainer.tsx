// The row of columns of the active board: drag and drop of cards and columns, the add-column
// slot, the archive column last, the confirmations columns ask for and panning.
import { DndContext, DragOverlay, MeasuringStrategy } from '@dnd-kit/core';
import { horizontalListSortingStrategy, SortableContext } from '@dnd-kit/sortable';
import { useEffect, useLayoutEffect, useRef, useState } from 'react';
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
import { widthPixels } from './model/columnFacts';
import { confirmationAction, type ColumnConfirmation } from './model/columnCommands';
import { columnDragId } from './model/dropTargets';
import { readSelection, selectedCount } from './model/selection';
import { useBoardSensors } from './sensors';
import { boardCollision, useBoardDrag } from './useBoardDrag';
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

/** The columns area's inner width: what full-width columns and presets resolve against. */
function useAvailableWidth(area: React.RefObject<HTMLElement | null>, deps: unknown[]): number {
  const [width, setWidth] = useState(576);
  useLayoutEffect(() => {
    const el = area.current;
    if (!el) return;
    const measure = () => {
      const style = getComputedStyle(el);
      const inner = el.clientWidth - (parseFloat(style.paddingLeft) || 0) - (parseFloat(style.paddingRight) || 0);
      if (inner > 0) setWidth(Math.max(1, Math.round(inner)));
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
  return width;
}

export function ColumnsContainer({ state, session, dispatch, notify }: ColumnsContainerProps) {
  const boardIndex = state.activeBoard;
  const board = state.boards[boardIndex]!;
  const locked = editingLocked(state);
  const area = useRef<HTMLDivElement>(null);
  const [confirmation, setConfirmation] = useState<ColumnConfirmation | null>(null);
  const layout = useLayoutClass();
  const available = useAvailableWidth(area, [board.id, layout, state.appViewScale]);
  const sensors = useBoardSensors();
  const drag = useBoardDrag(area, () => session.getState(), boardIndex, dispatch);
  usePanning(area, true);
  // For the benchmarks: when a document's board first stands on the page, and its first frame.
  useLayoutEffect(() => markFrameAfter('tessmarch:board-committed', 'tessmarch:board-frame', 'tessmarch:board-painted'), [state.documentHandle]);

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

  const regular = board.columns.map((c, i) => ({ c, i })).filter(({ c }) => !c.isArchive);
  const archive = board.columns.map((c, i) => ({ c, i })).find(({ c }) => c.isArchive);
  const gap = layout === 'wide' ? 16 : layout === 'medium' ? 12 : 8;
  const selectionCount = selectedCount(readSelection(state.selection));
  const draggedCard = drag.drag?.kind === 'item' ? board.columns.flatMap((c) => c.items).find((card) => card.id === drag.drag!.activeId) : undefined;
  const draggedColumn = drag.drag?.kind === 'column' ? board.columns.find((c) => columnDragId(c.id) === drag.drag!.activeId) : undefined;
  const selectedDragged = draggedCard && readSelection(state.selection)?.itemIds.includes(draggedCard.id) ? selectionCount : 1;

  const column = (c: (typeof board.columns)[number], i: number) => (
    <Column
      key={c.id}
      state={state}
      dispatch={dispatch}
      notify={notify}
      boardIndex={boardIndex}
      columnIndex={i}
      dropIndicator={drag.indicator}
      onRequestConfirmation={setConfirmation}
      availableWidth={available}
      scrollColumnsBy={(dx) => {
        if (area.current) area.current.scrollLeft += dx;
      }}
    />
  );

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
        <SortableContext items={regular.map(({ c }) => columnDragId(c.id))} strategy={horizontalListSortingStrategy}>
          {regular.map(({ c, i }) => column(c, i))}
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
        {archive ? column(archive.c, archive.i) : null}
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

