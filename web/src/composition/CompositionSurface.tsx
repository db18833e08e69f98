// One column as a sheet of paper on a backdrop, edited in place, with controls that step aside
// while the writer writes.
import { DndContext, MeasuringStrategy } from '@dnd-kit/core';
import { useMemo, useRef, useState, type CSSProperties } from 'react';
import { useTranslation } from 'react-i18next';
import { openFileDialog } from '../bridge/dialogs';
import { assetSourceUrl } from '../asset-access/assetUrl';
import { dispatchBoard, editingLocked } from '../board/boardDispatch';
import { resolveCardSyntax } from '../document';
import { sortColumnItems } from '../editing';
import { exportColumnMarkdown } from '../export/quickExport';
import { ColumnDisplayProvider } from '../view-options/columnDisplay';
import { Column } from '../board/Column';
import { ColumnConfirmDialog } from '../board/ColumnConfirmDialog';
import { confirmationAction, type ColumnConfirmation } from '../board/model/columnCommands';
import { useBoardSensors } from '../board/sensors';
import { boardCollision, useBoardDrag } from '../board/useBoardDrag';
import { handlePath } from '../document-handle';
import { useApp } from '../document-state';
import { contentFontStack } from '../theme/fonts';
import { ChevronLeftIcon, ChevronRightIcon } from '../icons';
import { shortcutLabel } from '../shortcuts';
import { customFontFamilies, fontChoices } from '../theme/fontChoices';
import { Menu, type MenuAnchor } from '../ui';
import { compositionMenuPage, type CompositionMenu, type MenuInputs, type ZenNavigation } from './compositionMenus';
import { useCompositionSettings } from './useCompositionSettings';
import { useZenCommands } from './useZenCommands';
import { useZenKeys } from './useZenKeys';
import { useCompositionKeys } from './useCompositionKeys';
import { useControlsVisibility } from './useControlsVisibility';
import { useTypewriterScrolling } from './useTypewriterScrolling';
import { ZenDisplaySettings } from './ZenDisplaySettings';
import { useZenColumnDisplay } from './useZenColumnDisplay';
import './composition.css';

export interface CompositionSurfaceProps {
  boardIndex: number;
  columnIndex: number;
  presentation: 'window' | 'surface';
  onExit: () => void;
  onSaveWorkspace?: () => void;
  onToggleTheme?: () => void;
  /** Why the last close did not happen, shown above the paper. */
  notice?: string | null;
  /** Global Zen: the chosen columns and the steps between them. */
  zen?: ZenNavigation | null;
}

type OpenMenu = { menu: CompositionMenu; anchor: MenuAnchor } | null;

export function CompositionSurface(props: CompositionSurfaceProps) {
  const { t } = useTranslation();
  const { state, session } = useApp();
  const board = state.boards[props.boardIndex];
  const column = board?.columns[props.columnIndex];
  const scope = useMemo(() => ({ documentPath: handlePath(state.documentHandle), boardName: board?.name ?? '' }), [state.documentHandle, board?.name]);
  const prefs = useCompositionSettings(scope);
  const s = prefs.settings;
  const controls = useControlsVisibility(s.keepVisible);
  const [menu, setMenu] = useState<OpenMenu>(null);
  const menuOpen = useRef(false);
  menuOpen.current = menu !== null;
  const appearanceButton = useRef<HTMLButtonElement>(null);
  const openMenu = (next: CompositionMenu, element?: HTMLElement | null) => {
    controls.reveal();
    const anchor: MenuAnchor = element ? { kind: 'element', element } : appearanceButton.current ? { kind: 'element', element: appearanceButton.current } : { kind: 'point', x: window.innerWidth / 2, y: 48 };
    setMenu({ menu: next, anchor });
  };
  const [confirmation, setConfirmation] = useState<ColumnConfirmation | null>(null);
  const paper = useRef<HTMLDivElement>(null);
  const root = useRef<HTMLDivElement>(null);
  const strip = useRef<HTMLDivElement>(null);
  const sensors = useBoardSensors();
  const dispatch = useMemo(() => (action: Parameters<typeof dispatchBoard>[1]) => dispatchBoard(session, action), [session]);
  const drag = useBoardDrag(paper, () => session.getState(), props.boardIndex, dispatch);
  useTypewriterScrolling(paper, s.typewriter);
  const place = column ? { boardIndex: props.boardIndex, columnIndex: props.columnIndex } : null;
  useZenKeys(props.zen ?? null, menuOpen, session, place, s.zen.readMode, root);
  useCompositionKeys({ session, place, root, readMode: s.zen.readMode, leaveReadMode: () => prefs.setZenDisplay({ readMode: false }), notify: (text) => session.notify(text), t });
  useZenCommands({ settings: s, prefs, zen: props.zen ?? null, openMenu, reveal: controls.reveal, onExit: props.onExit, onToggleTheme: props.onToggleTheme, onSaveWorkspace: props.onSaveWorkspace, t });
  // Zen display choices of this board stand in for the window's own read mode and collapsing.
  const shown = useMemo(() => {
    if (!column || (!s.zen.readMode && !s.zen.collapsed)) return state;
    return {
      ...state,
      ...(s.zen.collapsed ? { collapsedColumns: { ...state.collapsedColumns, [column.id]: true } } : {}),
      ...(s.zen.readMode ? { readView: { ...state.readView, active: true, scope: { kind: 'column' as const, columnId: column.id } } } : {}),
    };
  }, [state, column, s.zen.readMode, s.zen.collapsed]);
  const display = useZenColumnDisplay(state, board, column, s.zen);
  const [displaySettingsOpen, setDisplaySettingsOpen] = useState(false);
  const locked = editingLocked(state);
  const sortable = useMemo(() => !!column && !column.isArchive && sortColumnItems(column.items, new Date()) !== column.items, [column]);
  const profile = s.appearance.profiles[s.appearance.active];
  const n = s.numbers;
  const style: Record<string, string | number> = {
    '--composition-paper-width': `${n.kanban_composition_paper_width}ch`,
    '--composition-backdrop-dim': n.kanban_composition_backdrop_dim,
    '--composition-paper-offset': `${profile.paperOffset}vh`,
    '--composition-paper-offset-bottom': `${profile.paperOffsetBottom}vh`,
    '--composition-paper-opacity': profile.paperOpacity,
    '--composition-column-border-opacity': profile.columnBorderOpacity,
    '--composition-card-border-opacity': profile.cardBorderOpacity,
    '--composition-card-opacity': profile.cardOpacity,
    '--composition-colored-card-opacity': profile.coloredCardOpacity,
    '--composition-card-gap': `${profile.cardGap}px`,
    '--composition-dim-level': n.kanban_composition_dim,
    '--composition-line-height': n.kanban_composition_line_height,
    '--composition-text-scale': n.kanban_composition_text_scale,
  };
  if (s.fontFamily !== 'default') style['--composition-font-family'] = contentFontStack(s.fontFamily);
  if (s.backdropType === 'color') style.backgroundColor = s.backdropColor;
  const image = s.backdropType === 'image' && s.backdropImage ? assetSourceUrl(s.backdropImage) : null;
  const imageStyle: CSSProperties | undefined = image
    ? {
        backgroundImage: `url("${image.replace(/"/g, '%22')}")`,
        backgroundRepeat: s.backdropFit === 'tile' ? 'repeat' : 'no-repeat',
        backgroundSize: s.backdropFit === 'tile' ? 'auto' : s.backdropFit === 'stretch' ? '100% 100%' : s.backdropFit,
        backgroundPosition: 'center',
        filter: `blur(${n.kanban_composition_backdrop_blur}px)`,
        transform: 'scale(1.06)',
      }
    : undefined;

  const fonts = fontChoices(t, customFontFamilies(state.boards, [s.fontFamily]));
  const inputs: MenuInputs = {
    t,
    settings: s,
    fonts,
    boards: state.boards,
    zen: props.zen ?? null,
    shortcuts: { previous: shortcutLabel(t, 'zenPrevious'), next: shortcutLabel(t, 'zenNext') },
    column: column ? { canSort: sortable && !locked } : null,
    actions: {
      setNumber: prefs.setNumber,
      setProfileField: prefs.setProfileField,
      choosePreset: prefs.choosePreset,
      resetPreset: prefs.resetPreset,
      setBackdropType: prefs.setBackdropType,
      setBackdropColor: prefs.setBackdropColor,
      chooseImage: () =>
        void openFileDialog({ filters: [{ name: t('composition.controls.backdropImage'), extensions: ['png', 'jpg', 'jpeg', 'gif', 'webp', 'avif', 'bmp', 'svg'] }] })
          .then((path) => path && prefs.setBackdropImage(path))
          .catch(() => undefined),
      clearImage: () => prefs.setBackdropImage(null),
      setBackdropFit: prefs.setBackdropFit,
      setFontFamily: prefs.setFontFamily,
      setTypewriter: prefs.setTypewriter,
      setKeepVisible: prefs.setKeepVisible,
      setZenDisplay: prefs.setZenDisplay,
      openDisplaySettings: () => setDisplaySettingsOpen(true),
      exportColumn: () => board && column && void exportColumnMarkdown(state, board, column.id, t),
      sortCards: () => dispatch({ type: 'SORT_COLUMN_ITEMS', boardIndex: props.boardIndex, columnIndex: props.columnIndex }),
      openMenu: (next) => openMenu(next),
      toggleTheme: props.onToggleTheme,
      saveWorkspace: props.onSaveWorkspace,
      exit: props.onExit,
    },
  };
  const page = menu ? compositionMenuPage(menu.menu, inputs) : null;

  const elsewhere = (event: { target: EventTarget | null }) => {
    if (strip.current?.contains(event.target as Node)) return;
    if (menu) return;
    controls.hide();
  };

  return (
    <div
      ref={root}
      className="composition"
      data-presentation={props.presentation}
      data-dimming={n.kanban_composition_dim > 0 ? 'true' : undefined}
      data-custom-font={s.fontFamily !== 'default' ? 'true' : undefined}
      data-hidden-card-chrome={profile.cardBorderOpacity === 0 ? 'true' : undefined}
      data-hidden-column-chrome={profile.columnBorderOpacity === 0 ? 'true' : undefined}
      data-translucent-paper={profile.paperOpacity < 1 ? 'true' : undefined}
      data-faded-column-chrome={profile.columnBorderOpacity < 1 ? 'true' : undefined}
      data-backdrop={s.backdropType}
      data-column-toolbar={s.zen.toolbarVisible ? 'shown' : 'hidden'}
      style={style as CSSProperties}
      onPointerDown={elsewhere}
      onKeyDown={elsewhere}
    >
      {imageStyle ? <div className="composition-backdrop-image" style={imageStyle} aria-hidden /> : null}
      <div className="composition-backdrop-dim" aria-hidden />
      <div className="composition-reveal" aria-label={t('composition.controls.reveal')} onPointerEnter={controls.reveal} />
      <div ref={strip} role="toolbar" aria-label={t('composition.controls.toolbar')} className="composition-controls" data-visible={controls.visible ? 'true' : 'false'} {...controls.stripProps}>
        {props.zen ? (
          <>
            <button type="button" aria-label={`${t('composition.workspace.previous')} (${shortcutLabel(t, 'zenPrevious')})`} title={t('composition.workspace.previous')} disabled={!props.zen.canPrevious} onClick={props.zen.previous}>
              <ChevronLeftIcon aria-hidden="true" className="composition-icon" />
            </button>
            <button type="button" className="composition-location" onClick={(e) => openMenu('navigation', e.currentTarget)}>
              {board && column ? `${board.name} / ${column.name}` : t('composition.workspace.choose')}
            </button>
            <button type="button" aria-label={`${t('composition.workspace.next')} (${shortcutLabel(t, 'zenNext')})`} title={t('composition.workspace.next')} disabled={!props.zen.canNext} onClick={props.zen.next}>
              <ChevronRightIcon aria-hidden="true" className="composition-icon" />
            </button>
          </>
        ) : board && column ? (
          <span className="composition-location">
            {board.name} / {column.name}
          </span>
        ) : null}
        <button ref={appearanceButton} type="button" onClick={(e) => openMenu('appearance', e.currentTarget)}>{t('composition.controls.appearance')}</button>
        <button type="button" onClick={(e) => openMenu('more', e.currentTarget)}>{t('composition.controls.more')}</button>
        {props.presentation === 'window' ? <button type="button" onClick={props.onExit}>{t('composition.close')}</button> : null}
      </div>
      {props.notice ? <p role="alert" className="composition-notice">{props.notice}</p> : null}
      <div className="composition-scroll" data-composition-scroll="">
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
          <div ref={paper} className="composition-paper">
            {board && column ? (
            <ColumnDisplayProvider value={display}>
            <Column
              state={shown}
              dispatch={dispatch}
              notify={(text) => session.notify(text)}
              boardIndex={props.boardIndex}
              columnIndex={props.columnIndex}
              dropIndicator={null}
              onRequestConfirmation={setConfirmation}
              insideComposition
              availableWidth={800}
            />
            </ColumnDisplayProvider>
            ) : (
              <p className="composition-nothing">{t('composition.workspace.nothingChosen')}</p>
            )}
          </div>
        </DndContext>
      </div>
      {menu && page ? (
        <Menu
          key={menu.menu}
          page={page}
          anchor={menu.anchor}
          onClose={() => setMenu(null)}
          search={menu.menu === 'jump' ? { label: t('composition.workspace.search'), emptyText: t('composition.workspace.noMatches') } : undefined}
        />
      ) : null}
      {displaySettingsOpen && display && board && column ? (
        <ZenDisplaySettings
          zen={s.zen}
          shown={display}
          inheritedSyntax={resolveCardSyntax({}, column, board, state.settings)}
          onChange={prefs.setZenDisplay}
          onClose={() => setDisplaySettingsOpen(false)}
        />
      ) : null}
      {confirmation ? (
        <ColumnConfirmDialog
          confirmation={confirmation}
          onCancel={() => setConfirmation(null)}
          onConfirm={() => {
            const c = confirmation;
            setConfirmation(null);
            dispatch(confirmationAction(c));
          }}
        />
      ) : null}
    </div>
  );
}
