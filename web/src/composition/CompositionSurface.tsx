// One column as a sheet of paper on a backdrop, edited in place, with controls that step aside
// while the writer writes.
import { DndContext, MeasuringStrategy } from '@dnd-kit/core';
import { useMemo, useRef, useState, type CSSProperties } from 'react';
import { useTranslation } from 'react-i18next';
import { openFileDialog } from '../bridge/dialogs';
import { assetSourceUrl } from '../asset-access/assetUrl';
import { dispatchBoard } from '../board/boardDispatch';
import { Column } from '../board/Column';
import { ColumnConfirmDialog } from '../board/ColumnConfirmDialog';
import { confirmationAction, type ColumnConfirmation } from '../board/model/columnCommands';
import { useBoardSensors } from '../board/sensors';
import { boardCollision, useBoardDrag } from '../board/useBoardDrag';
import { handlePath } from '../document-handle';
import { useApp } from '../document-state';
import { contentFontStack } from '../theme/fonts';
import { Menu, type MenuAnchor, type MenuPage } from '../ui';
import { BACKDROP_SWATCHES, type Preset } from './preferences';
import { useCompositionSettings, type BackdropFit } from './useCompositionSettings';
import { useControlsVisibility } from './useControlsVisibility';
import { useTypewriterScrolling } from './useTypewriterScrolling';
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
}

const FITS: readonly BackdropFit[] = ['cover', 'contain', 'stretch', 'tile'];
const PRESETS: readonly Preset[] = ['standard', 'page'];
const FONTS = ['system', 'noto_sans', 'source_serif_4', 'atkinson_hyperlegible', 'courier_prime'];

export function CompositionSurface(props: CompositionSurfaceProps) {
  const { t } = useTranslation();
  const { state, session } = useApp();
  const board = state.boards[props.boardIndex];
  const column = board?.columns[props.columnIndex];
  const scope = useMemo(() => ({ documentPath: handlePath(state.documentHandle), boardName: board?.name ?? '' }), [state.documentHandle, board?.name]);
  const prefs = useCompositionSettings(scope);
  const s = prefs.settings;
  const controls = useControlsVisibility(s.keepVisible);
  const [menu, setMenu] = useState<MenuAnchor | null>(null);
  const [confirmation, setConfirmation] = useState<ColumnConfirmation | null>(null);
  const paper = useRef<HTMLDivElement>(null);
  const strip = useRef<HTMLDivElement>(null);
  const sensors = useBoardSensors();
  const dispatch = useMemo(() => (action: Parameters<typeof dispatchBoard>[1]) => dispatchBoard(session, action), [session]);
  const drag = useBoardDrag(paper, () => session.getState(), props.boardIndex, dispatch);
  useTypewriterScrolling(paper, s.typewriter);

  if (!board || !column) return null;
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

  const step = (key: Parameters<typeof prefs.setNumber>[0], by: number) => ({ keepOpen: true, onSelect: () => prefs.setNumber(key, n[key] + by) });
  const numberRow = (key: Parameters<typeof prefs.setNumber>[0], label: string, by: number, unit = '') => ({
    id: key,
    items: [
      { id: `${key}-less`, label: `${label}: ${n[key]}${unit} −`, ...step(key, -by) },
      { id: `${key}-more`, label: `${label}: ${n[key]}${unit} +`, ...step(key, by) },
      { id: `${key}-reset`, label: `${label}: ${t('composition.controls.reset')}`, keepOpen: true, onSelect: () => prefs.setNumber(key, null) },
    ],
  });
  const page: MenuPage = {
    id: 'composition',
    title: t('composition.controls.appearance'),
    note: t('composition.controls.resetPresetHint'),
    sections: [
      {
        id: 'presets',
        items: [
          { kind: 'choices', id: 'preset', label: t('composition.controls.appearance'), choices: PRESETS.map((p) => ({ id: p, label: t(`composition.controls.presets.${p}`), checked: s.appearance.active === p, onSelect: () => prefs.choosePreset(p) })) },
          { id: 'resetPreset', label: t('composition.controls.resetPreset'), keepOpen: true, onSelect: prefs.resetPreset },
        ],
      },
      numberRow('kanban_composition_paper_width', t('composition.controls.paperWidth'), 5, 'ch'),
      numberRow('kanban_composition_text_scale', t('composition.controls.textScale'), 0.1),
      numberRow('kanban_composition_backdrop_dim', t('composition.controls.backdropDim'), 0.1),
      {
        id: 'backdrop',
        title: t('composition.controls.backdrop'),
        items: [
          {
            kind: 'choices',
            id: 'backdropType',
            label: t('composition.controls.backdrop'),
            choices: [
              { id: 'theme', label: t('composition.controls.backdropTheme'), checked: s.backdropType === 'theme', onSelect: () => prefs.setBackdropType('theme') },
              ...BACKDROP_SWATCHES.map((colour) => ({ id: colour, label: colour, swatch: colour, checked: s.backdropType === 'color' && s.backdropColor === colour, onSelect: () => prefs.setBackdropColor(colour) })),
            ],
          },
          {
            id: 'chooseImage',
            label: t('composition.controls.chooseImage'),
            onSelect: () =>
              void openFileDialog({ filters: [{ name: t('composition.controls.backdropImage'), extensions: ['png', 'jpg', 'jpeg', 'gif', 'webp', 'avif', 'bmp', 'svg'] }] })
                .then((path) => path && prefs.setBackdropImage(path))
                .catch(() => undefined),
          },
          ...(s.backdropImage ? [{ id: 'clearImage', label: t('composition.controls.clearImage'), onSelect: () => prefs.setBackdropImage(null) }] : []),
          { kind: 'choices', id: 'fit', label: t('composition.controls.fit'), choices: FITS.map((f) => ({ id: f, label: t(`composition.controls.fits.${f}`), checked: s.backdropFit === f, onSelect: () => prefs.setBackdropFit(f) })) },
        ],
      },
      numberRow('kanban_composition_backdrop_blur', t('composition.controls.blur'), 4, 'px'),
      {
        id: 'typography',
        title: t('composition.controls.typography'),
        items: [
          {
            kind: 'choices',
            id: 'font',
            label: t('composition.controls.typography'),
            choices: ['default', ...FONTS].map((id) => ({ id, label: id === 'default' ? t('composition.controls.fontDefault') : t(`settings.typography.fonts.${id}`), checked: s.fontFamily === id, onSelect: () => prefs.setFontFamily(id) })),
          },
        ],
      },
      numberRow('kanban_composition_line_height', t('composition.controls.lineHeight'), 0.1),
      {
        id: 'writing',
        title: t('composition.controls.writing'),
        items: [
          { kind: 'choices', id: 'typewriter', label: t('composition.controls.writing'), choices: [{ id: 'typewriter', label: t('composition.controls.typewriter'), checked: s.typewriter, onSelect: () => prefs.setTypewriter(!s.typewriter) }] },
          { id: 'dimming', label: `${t('composition.controls.dimming')}: ${n.kanban_composition_dim}`, keepOpen: true, onSelect: () => prefs.setNumber('kanban_composition_dim', n.kanban_composition_dim >= 1 ? 0 : n.kanban_composition_dim + 0.25) },
        ],
      },
      {
        id: 'more',
        items: [
          {
            kind: 'choices',
            id: 'keep',
            label: t('composition.controls.more'),
            choices: [
              { id: 'keepVisible', label: t('composition.controls.keepVisible'), checked: s.keepVisible, onSelect: () => prefs.setKeepVisible(!s.keepVisible) },
              { id: 'toolbar', label: t('composition.controls.showColumnToolbar'), checked: s.toolbarVisible, onSelect: () => prefs.setToolbarVisible(!s.toolbarVisible) },
            ],
          },
          ...(props.onToggleTheme ? [{ id: 'theme', label: t('composition.controls.theme'), onSelect: props.onToggleTheme }] : []),
          ...(props.onSaveWorkspace ? [{ id: 'saveWorkspace', label: t('composition.controls.saveWorkspace'), onSelect: props.onSaveWorkspace }] : []),
          { id: 'exit', label: t('composition.controls.exit'), onSelect: props.onExit },
        ],
      },
    ],
  };

  const elsewhere = (event: { target: EventTarget | null }) => {
    if (strip.current?.contains(event.target as Node)) return;
    if (menu) return;
    controls.hide();
  };

  return (
    <div
      className="composition"
      data-presentation={props.presentation}
      data-dimming={n.kanban_composition_dim > 0 ? 'true' : undefined}
      data-custom-font={s.fontFamily !== 'default' ? 'true' : undefined}
      data-hidden-card-chrome={profile.cardBorderOpacity === 0 ? 'true' : undefined}
      data-hidden-column-chrome={profile.columnBorderOpacity === 0 ? 'true' : undefined}
      data-translucent-paper={profile.paperOpacity < 1 ? 'true' : undefined}
      data-faded-column-chrome={profile.columnBorderOpacity < 1 ? 'true' : undefined}
      data-backdrop={s.backdropType}
      data-column-toolbar={s.toolbarVisible ? 'shown' : 'hidden'}
      style={style as CSSProperties}
      onPointerDown={elsewhere}
      onKeyDown={elsewhere}
    >
      {imageStyle ? <div className="composition-backdrop-image" style={imageStyle} aria-hidden /> : null}
      <div className="composition-backdrop-dim" aria-hidden />
      <div className="composition-reveal" aria-label={t('composition.controls.reveal')} onPointerEnter={controls.reveal} />
      <div ref={strip} role="toolbar" aria-label={t('composition.controls.toolbar')} className="composition-controls" data-visible={controls.visible ? 'true' : 'false'} {...controls.stripProps}>
        <span className="composition-location">
          {board.name} / {column.name}
        </span>
        <button type="button" onClick={(e) => setMenu({ kind: 'element', element: e.currentTarget })}>{t('composition.controls.appearance')}</button>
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
            <Column
              state={state}
              dispatch={dispatch}
              notify={(text) => session.notify(text)}
              boardIndex={props.boardIndex}
              columnIndex={props.columnIndex}
              dropIndicator={null}
              onRequestConfirmation={setConfirmation}
              insideComposition
              availableWidth={800}
            />
          </div>
        </DndContext>
      </div>
      {menu ? <Menu page={page} anchor={menu} onClose={() => setMenu(null)} /> : null}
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
