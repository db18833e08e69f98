// One column of the board: header and tools, the card list, the add-card editors, the context
// and tool menus, keyboard handling and resizing.
import { cssColour, tintColour, tintStyle } from '../theme';
import { memo, useDeferredValue, useEffect, useMemo, useRef, useState, type CSSProperties, type KeyboardEvent, type MouseEvent } from 'react';
import { useTranslation } from 'react-i18next';
import type { DocumentWindowState } from '../document-state';
import { filterTagSet, visibleItemIndices } from '../filter';
import { ArchiveIcon, BookOpenIcon, ChevronsDownUpIcon, HashIcon, MoveHorizontalIcon, ShareIcon, SortIcon, SparklesIcon, TrashIcon, XIcon } from '../icons';
import { isTextEntryElement } from '../shortcuts';
import { Menu, type MenuAnchor, type MenuPage } from '../ui';
import { ReadViewBody } from '../view-options';
import { onColumnCommandRequest, useLongPress } from '../workspace-commands';
import { exportColumnMarkdown } from '../export/quickExport';
import { countColumn, cycleCountMode, displayedColumnCounts, formatCounts, showsColumnTotal, useCountOptions } from '../counts';
import { useColumnDisplay } from '../view-options/columnDisplay';
import { openColumnComposition } from '../composition/openComposition';
import { useSurfaces } from '../workspace/SurfaceProvider';
import { AddCardEditor } from './AddCardEditor';
import { COLUMN_ADD_REQUEST_EVENT } from './draftSync';
import { editingLocked, type BoardAction } from './boardDispatch';
import { ColumnCards } from './ColumnCards';
import { ColumnHeader, type ColumnTool } from './ColumnHeader';
import { buildColumnMenu, columnMenuHandlers } from './columnMenu';
import { buildCountMenu, buildWidthMenu, buildToolsMenu, columnSortable, countModeLocked } from './columnToolMenus';
import { handleColumnKey } from './columnKeys';
import {
  COMPACT_HEADER_WIDTH,
  PRESET_PIXELS,
  columnLimit,
  columnWidthOf,
  doneColumnIndex,
  nextWidthPreset,
  presetForWidth,
  widthPixels,
} from './model/columnFacts';
import type { ColumnConfirmation } from './model/columnCommands';
import { columnRenameAction, renameFieldText } from './model/columnRename';
import { columnDragId } from './model/dropTargets';
import type { DropDestination } from './model/dropResolution';
import { idsInColumn, readSelection } from './model/selection';
import { ResizeHandles } from './ResizeHandles';
import { SortableColumnFrame } from './SortableColumnFrame';
import { useColumnCommands } from './useColumnCommands';
import { useInputQuiet } from './useInputQuiet';
import { useColumnMedia } from './useColumnMedia';
import { useSmoothWheel } from './useSmoothWheel';
// The column also shows outside the board (the composition window), which must not lose its look.
import './board.css';

export interface ColumnProps {
  state: DocumentWindowState;
  dispatch: (action: BoardAction) => void;
  notify: (text: string) => void;
  boardIndex: number;
  columnIndex: number;
  dropIndicator: DropDestination | null;
  onRequestConfirmation: (confirmation: ColumnConfirmation) => void;
  insideComposition?: boolean;
  availableWidth: number;
  /** Scrolls the columns area sideways while a left edge is dragged. */
  scrollColumnsBy?: (dx: number) => void;
}

type OpenMenu = { page: MenuPage; anchor: MenuAnchor } | null;

/** Drawn again only when what it is given changes: during a drag, only the columns whose drop
 * indicator changes. */
export const Column = memo(function Column(props: ColumnProps) {
  const { t } = useTranslation();
  const { state, dispatch, boardIndex, columnIndex } = props;
  const board = state.boards[boardIndex]!;
  const column = board.columns[columnIndex]!;
  const locked = editingLocked(state);
  const [renaming, setRenaming] = useState<{ initial: string } | null>(null);
  const [editor, setEditor] = useState<'top' | 'bottom' | null>(null);
  const [menu, setMenu] = useState<OpenMenu>(null);
  const [dragWidth, setDragWidth] = useState<number | null>(null);
  const [insertRequest, setInsertRequest] = useState<{ text: string; serial: number } | null>(null);
  const media = useColumnMedia(state, board.name, props.notify);
  const surfaces = useSurfaces();
  const scrollRef = useRef<HTMLDivElement>(null);
  const rootRef = useRef<HTMLElement | null>(null);

  const visible = useMemo(
    () => visibleItemIndices(column, state.filter, state.filterMode, state.collapsedGroups),
    [column, state.filter, state.filterMode, state.collapsedGroups],
  );
  const limit = useMemo(() => columnLimit(column.name), [column.name]);
  const widthSetting = columnWidthOf(board, columnIndex);
  const width = dragWidth ?? widthPixels(widthSetting, props.availableWidth);
  const compact = width <= COMPACT_HEADER_WIDTH;
  const selection = readSelection(state.selection);
  const selectedIds = useMemo(
    () => new Set(selection && selection.boardIndex === boardIndex ? idsInColumn(selection, columnIndex) : []),
    [selection, boardIndex, columnIndex],
  );
  const filterTags = useMemo(() => [...filterTagSet(state.filter, state.filterMode)], [state.filter, state.filterMode]);
  const readMode = state.readView.active && state.readView.scope.kind === 'column' && state.readView.scope.columnId === column.id;
  const focusedHere = state.activeBoard === boardIndex && state.focusedColumnIndex === columnIndex;
  const display = useColumnDisplay(column.id);
  const { mode: countMode, scope: countScope } = displayedColumnCounts(state.settings.countStats, board, column, display);
  const countOptions = useCountOptions(state);
  // The total reads every card of the column: it follows the first frame, once the writer pauses,
  // and each change, rather than holding them up (on a long column it took longer than drawing
  // the cards in view).
  const quiet = useInputQuiet();
  const countedColumn = useDeferredValue(quiet ? column : null);
  const countText = useMemo(() => {
    if (countedColumn === null || countMode === 'off' || !showsColumnTotal(countScope)) return '';
    return formatCounts(countColumn(board, countedColumn, countOptions), countMode, { words: t('countStats.wordsAbbrev'), chars: t('countStats.charsAbbrev') });
  }, [countMode, countScope, board, countedColumn, countOptions, t]);

  const widthPresetName = typeof widthSetting === 'number' ? presetForWidth(widthSetting) : widthSetting;
  const collapsedCards = state.collapsedColumns[column.id] === true || state.collapsedBoards[board.id] === true;
  const selectionActive = selection !== null;
  const touchMode = selection?.touchMode ?? false;
  // The same object while nothing in it changes, so the card list can skip drawing again.
  const cardContext = useMemo(
    () => ({ widthPreset: widthPresetName, collapsed: collapsedCards, filterTags, selectionActive, touchMode }),
    [widthPresetName, collapsedCards, filterTags, selectionActive, touchMode],
  );
  const indicatorHere = props.dropIndicator?.columnIndex === columnIndex && props.dropIndicator.boardIndex === boardIndex ? props.dropIndicator : null;

  const commands = useColumnCommands({
    state,
    boardIndex,
    columnIndex,
    dispatch,
    notify: props.notify,
    confirm: props.onRequestConfirmation,
    openEditor: (end) => !column.isArchive && !locked && setEditor(end),
    startRename: () => setRenaming({ initial: renameFieldText(column) }),
  });
  const runRef = useRef(commands.run);
  runRef.current = commands.run;
  useEffect(() => onColumnCommandRequest(() => column.id, (detail) => runRef.current(detail.command)), [column.id]);
  const canAdd = !column.isArchive && !locked;
  useEffect(() => {
    // A card asks its column to open the add-card editor above or below the cards.
    const onAddRequest = (event: Event) => {
      const detail = (event as CustomEvent<{ columnId?: string; position?: 'top' | 'bottom' }>).detail;
      if (!detail || detail.columnId !== column.id || !canAdd) return;
      event.preventDefault();
      setEditor(detail.position === 'top' ? 'top' : 'bottom');
    };
    window.addEventListener(COLUMN_ADD_REQUEST_EVENT, onAddRequest);
    return () => window.removeEventListener(COLUMN_ADD_REQUEST_EVENT, onAddRequest);
  }, [column.id, canAdd]);

  useSmoothWheel(scrollRef, state.smoothScroll);

  const visibleIds = visible.map((i) => column.items[i]!.id);
  const done = doneColumnIndex(board) === columnIndex;
  // Sorting a long column is not free: it is tried once per change of its cards, not per draw
  // (a drag draws every column on each move of the pointer).
  const sortable_ = useMemo(() => columnSortable(column.items), [column.items]);
  const canSort = !locked && !column.isArchive && sortable_;
  const at = { boardIndex, columnIndex };

  const openMenuAt = (page: MenuPage, anchor: MenuAnchor) => setMenu({ page, anchor });
  const columnMenuAt = (anchor: MenuAnchor) => {
    if (!commands.ctx) return;
    openMenuAt(
      buildColumnMenu(commands.ctx, t, columnMenuHandlers((command) => commands.run(command), dispatch, at)),
      anchor,
    );
  };

  const tools: ColumnTool[] = [
    {
      id: 'width',
      label: t('column.tools.width'),
      icon: MoveHorizontalIcon,
      disabled: locked,
      onClick: () => {
        const next = nextWidthPreset(widthSetting);
        dispatch({ type: 'SET_COLUMN_WIDTH_OVERRIDE', ...at, preset: next });
      },
      onOptions: (anchor) => openMenuAt(buildWidthMenu(board, boardIndex, columnIndex, t, dispatch, locked, (state.windowMode === 'external' || surfaces.presentsInternally) && state.documentHandle && !props.insideComposition ? () => openColumnComposition(state, boardIndex, columnIndex, surfaces) : undefined), { kind: 'element', element: anchor }),
    },
    {
      id: 'collapse',
      label: t('column.tools.collapseAll'),
      icon: ChevronsDownUpIcon,
      pressed: state.collapsedColumns[column.id] === true,
      onClick: () => dispatch({ type: 'TOGGLE_COLUMN_CARD_COLLAPSE', columnId: column.id }),
    },
    { id: 'aiDraft', label: t('column.tools.aiDraft'), icon: SparklesIcon, disabled: true, onClick: () => undefined },
    {
      id: 'read',
      label: t('column.tools.readMode'),
      icon: BookOpenIcon,
      pressed: readMode,
      onClick: () => dispatch({ type: 'TOGGLE_READ_VIEW', scope: { kind: 'column', columnId: column.id } }),
    },
    {
      id: 'count',
      label: t('column.tools.countMode'),
      icon: HashIcon,
      disabled: countModeLocked(column, locked),
      onClick: () => dispatch({ type: 'UPDATE_BOARD_SETTINGS', boardIndex, settings: { columnCountModes: { ...board.settings.columnCountModes, [column.name]: cycleCountMode(countMode) } } }),
      onOptions: (anchor) => openMenuAt(buildCountMenu(board, boardIndex, column, t, dispatch, locked), { kind: 'element', element: anchor }),
    },
    { id: 'export', label: t('column.tools.export'), icon: ShareIcon, onClick: () => void exportColumnMarkdown(state, board, column.id, t) },
  ];
  if (!column.isArchive) tools.push({ id: 'sort', label: t('column.tools.sort'), icon: SortIcon, disabled: !canSort, onClick: () => dispatch({ type: 'SORT_COLUMN_ITEMS', ...at }) });
  if (done && !column.isArchive && visibleIds.length > 0 && !locked)
    tools.push({
      id: 'archiveDone',
      label: t('column.tools.archiveDone'),
      icon: ArchiveIcon,
      onClick: () => props.onRequestConfirmation({ kind: 'archive-visible-done', ...at, columnName: column.name, count: visibleIds.length, itemIds: visibleIds }),
    });
  if (column.isArchive && visibleIds.length > 0 && !locked)
    tools.push({
      id: 'clearArchive',
      label: t('column.tools.clearArchive'),
      icon: TrashIcon,
      onClick: () => props.onRequestConfirmation({ kind: 'clear-visible-archive', ...at, columnName: column.name, count: visibleIds.length, itemIds: visibleIds }),
    });
  if (!column.isArchive && column.items.length === 0 && !locked)
    tools.push({
      id: 'deleteEmpty',
      label: t('column.tools.deleteEmpty'),
      icon: XIcon,
      onClick: () => props.onRequestConfirmation({ kind: 'delete-empty-column', ...at, columnName: column.name, count: 0, itemIds: [] }),
    });

  const shouldOpenContextMenu = (target: EventTarget | null) =>
    !(target instanceof Element) || !target.closest('[data-card-id], button, input, textarea, [contenteditable="true"], [data-add-card-editor]');
  const longPress = useLongPress({ onOpen: (point) => columnMenuAt({ kind: 'point', ...point }), shouldOpenFromTarget: shouldOpenContextMenu });
  const onContextMenu = (event: MouseEvent) => {
    if (!shouldOpenContextMenu(event.target)) return;
    longPress.onContextMenu(event);
  };

  const onKeyDown = (event: KeyboardEvent<HTMLElement>) => {
    if (event.target !== event.currentTarget || isTextEntryElement(event.target)) return;
    handleColumnKey(event, {
      state,
      board,
      column,
      boardIndex,
      columnIndex,
      visible,
      dispatch,
      notify: props.notify,
      t,
      startRename: () => !locked && !column.isArchive && setRenaming({ initial: renameFieldText(column) }),
      openEditor: (end) => !locked && !column.isArchive && setEditor(end),
      confirm: props.onRequestConfirmation,
      newColumnName: t('column.newColumnName'),
      copyName: (name) => t('column.copyName', { columnName: name }),
    });
  };

  const tint = tintColour(column.tint, state.settings.tintingColours);
  const style: CSSProperties = { width, minWidth: width, ...(tint ? tintStyle('--board-column-tint', cssColour(tint)) : {}) };
  const addButton = (end: 'top' | 'bottom') =>
    editor === end ? (
      <AddCardEditor
        columnId={column.id}
        end={end}
        onAdd={(text) => dispatch({ type: 'ADD_ITEM', ...at, text, position: end === 'top' ? 'top' : 'end' })}
        paste={media.paste}
        insertRequest={insertRequest}
        onClose={(restore) => {
          setEditor(null);
          if (restore) rootRef.current?.focus();
        }}
      />
    ) : column.isArchive || locked ? null : (
      <button
        type="button"
        className="board-add-card"
        data-add-target={end}
        aria-label={t(end === 'top' ? 'column.addCardTop' : 'column.addCardBottom')}
        onClick={() => setEditor(end)}
      >
        +
      </button>
    );

  return (
    <SortableColumnFrame
      dragId={columnDragId(column.id)}
      columnIndex={columnIndex}
      draggable={!column.isArchive && !locked}
      rootRef={rootRef}
      className={['board-column', column.isArchive ? 'board-column-archive' : '', column.tint ? `board-tint-${column.tint}` : ''].filter(Boolean).join(' ')}
      style={style}
      data-board-column=""
      data-column-root=""
      data-column-id={column.id}
      data-column-index={columnIndex}
      data-focused={focusedHere ? 'true' : undefined}
      data-limit={limit ? limit.kind : undefined}
      aria-label={column.name}
      tabIndex={focusedHere ? 0 : -1}
      onKeyDown={onKeyDown}
      onFocus={(event) => {
        if (event.target !== event.currentTarget) return;
        if (!focusedHere || state.focusedItemIndex !== null) dispatch({ type: 'SET_FOCUS', boardIndex, columnIndex, itemIndex: null });
        if (state.activePanel !== 'main') dispatch({ type: 'SET_ACTIVE_PANEL', panel: 'main' });
      }}
      onContextMenu={onContextMenu}
      onDragOver={(event) => {
        if (!event.dataTransfer.types.includes('Files')) return;
        event.preventDefault();
        const items = [...event.dataTransfer.items].map((i) => ({ name: '', type: i.type }));
        event.dataTransfer.dropEffect = media.importable(items) ? 'copy' : 'none';
      }}
      onDrop={(event) => {
        const files = [...event.dataTransfer.files];
        if (files.length === 0) return;
        // Taken here: the window would otherwise refuse the drop.
        event.preventDefault();
        event.stopPropagation();
        void media.drop(files).then((references) => {
          if (references === null) return;
          if (editor) setInsertRequest((prev) => ({ text: references, serial: (prev?.serial ?? 0) + 1 }));
          else dispatch({ type: 'ADD_ITEM', ...at, text: references, position: 'end' });
        });
      }}
      onPointerDown={longPress.onPointerDown}
      onPointerMove={longPress.onPointerMove}
      onPointerUp={longPress.onPointerUp}
      onPointerCancel={longPress.onPointerCancel}
    >
      <ColumnHeader
        name={column.name}
        visibleCount={visible.length}
        countText={countText}
        compact={compact}
        narrowText={width <= PRESET_PIXELS.narrow}
        tools={tools}
        renaming={renaming}
        onStartRename={() => !locked && !column.isArchive && setRenaming({ initial: renameFieldText(column) })}
        onCommitRename={(text) => {
          setRenaming(null);
          commitRename(text);
          rootRef.current?.focus();
        }}
        onCancelRename={() => {
          setRenaming(null);
          rootRef.current?.focus();
        }}
        onOpenActions={(anchor, folded) => openMenuAt(buildToolsMenu(column.name, folded, t), { kind: 'element', element: anchor })}
      />
      <div className="board-column-scroll" ref={scrollRef} data-column-scroll="">
        {addButton('top')}
        {visible.length === 0 && editor === null ? <p className="board-column-empty">{t('column.noItems')}</p> : null}
        {readMode ? (
          <ReadViewBody embedded scope={{ kind: 'column', columnId: column.id }} />
        ) : (
          <ColumnCards
            column={column}
            boardIndex={boardIndex}
            columnIndex={columnIndex}
            visible={visible}
            limit={limit}
            dropIndicator={indicatorHere}
            focusedItemIndex={focusedHere ? state.focusedItemIndex : null}
            selectedIds={selectedIds}
            dragDisabled={locked}
            scrollRef={scrollRef}
            dispatch={dispatch}
            cardContext={cardContext}
          />
        )}
        {addButton('bottom')}
      </div>
      {!locked ? (
        <ResizeHandles
          width={width}
          onDrag={setDragWidth}
          onEnd={(finalWidth) => {
            setDragWidth(null);
            if (finalWidth !== width) dispatch({ type: 'SET_COLUMN_CUSTOM_WIDTH', ...at, width: finalWidth });
          }}
          scrollColumnsBy={props.scrollColumnsBy}
        />
      ) : null}
      {menu ? <Menu page={menu.page} anchor={menu.anchor} onClose={() => setMenu(null)} /> : null}
    </SortableColumnFrame>
  );

  function commitRename(text: string) {
    const action = columnRenameAction(column, at, text);
    if (action) dispatch(action);
  }
});
