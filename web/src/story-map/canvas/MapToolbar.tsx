// The toolbar above the canvas: panels, canvas options, history and board visibility.
import type { ReactNode } from 'react';
import { useTranslation } from 'react-i18next';
import { useStoryMapState } from '../store/StoryMapProvider';
import type { Board, DocumentSettings } from '../../document';
import { DisplayMenu } from './DisplayMenu';
import { ToolbarMenu, type ToolbarMenuEntry } from '../../ui';
import { SCROLL_MODES, type MapViewSwitches } from '../model/preferences';
import type { StoryMapLayout } from '../model/types';
import type { StoryMapStore } from '../store/storyMapStore';
import { MARQUEE_MODES } from './interaction';
import type { TypographySurface } from './TypographyDialog';
import { BoardsMenu } from './BoardsMenu';
import { togglePane, type PaneSwitch } from '../story-tools/panelLayout';
import { askForRoom } from '../panels/panelRoom';
import { useAiWorkspaceEntry } from '../../ai/workspace/MapAiToolbar';

export interface MapToolbarProps {
  store: StoryMapStore;
  layout: StoryMapLayout;
  boards: readonly Board[];
  pending: boolean;
  onDiscard(): void;
  onTypography(surface: TypographySurface): void;
  settings: DocumentSettings;
  /** More controls at the toolbar's end. */
  extra?: ReactNode;
}

export function MapToolbar({ store, layout, boards, pending, onDiscard, onTypography, settings, extra }: MapToolbarProps) {
  const { t } = useTranslation();
  const state = useStoryMapState(store);
  const view = layout.preferences?.view;
  const aiWorkspace = useAiWorkspaceEntry();
  const toggle = (key: keyof Omit<MapViewSwitches, 'scrollMode'>, label: string): ToolbarMenuEntry => ({
    id: key,
    label,
    checked: !!view?.[key],
    onSelect: () => store.updatePreferences((p) => ({ ...p, view: { ...p.view, [key]: !p.view[key] } })),
  });
  const pane = (key: PaneSwitch, label: string): ToolbarMenuEntry => ({
    id: key,
    label,
    checked: !!view?.[key],
    onSelect: () => {
      if (!askForRoom(layout.preferences?.view, layout.preferences?.fullWidth, key)) store.updatePreferences((p) => togglePane(p, key));
    },
  });
  return (
    <div className="story-map-toolbar" role="toolbar" aria-label={t('storyMap.canvas.toolbar')}>
      <ToolbarMenu
        label={t('storyMap.canvas.panels')}
        entries={[
          pane('canvas', t('storyMap.canvas.canvas')),
          pane('outline', t('outline.title')),
          pane('inspector', t('storyPanels.inspector.title')),
          pane('library', t('storyPanels.library.title')),
          pane('reader', t('storyMap.reader.title')),
          pane('selections', t('storyMap.sets.title')),
          pane('cues', t('storyPanels.cues.title')),
          ...(aiWorkspace ? (['separator', aiWorkspace] as const) : []),
        ]}
      />
      <ToolbarMenu
        label={t('storyMap.canvas.options')}
        entries={[
          toggle('grid', t('storyMap.canvas.grid')),
          toggle('snap', t('storyMap.canvas.snap')),
          toggle('minimap', t('storyMap.canvas.minimap')),
          toggle('activeBoardOnly', t('storyMap.canvas.activeBoardOnly')),
          toggle('autoFitBoard', t(view?.activeBoardOnly ? 'storyMap.canvas.autoFitBoard' : 'storyMap.canvas.autoFitBoards')),
          'separator' as const,
          ...SCROLL_MODES.map((mode) => ({
            id: `scroll-${mode}`,
            label: t(`storyMap.canvas.scrollModes.${mode}`),
            checked: (view?.scrollMode ?? 'auto') === mode,
            onSelect: () => store.updatePreferences((p) => ({ ...p, view: { ...p.view, scrollMode: mode } })),
          })),
          'separator' as const,
          ...MARQUEE_MODES.map((mode) => ({
            id: `marquee-${mode}`,
            label: t(`storyMap.canvas.marquee.${mode}`),
            checked: (layout.preferences?.marqueeMode ?? 'directional') === mode,
            onSelect: () => store.updatePreferences((p) => ({ ...p, marqueeMode: mode })),
          })),
        ]}
      />
      <DisplayMenu
        preferences={layout.preferences}
        cardViewOptions={settings.cardViewOptions}
        readViewOptions={settings.readViewOptions}
        onChange={(surface, next) => store.updatePreferences((p) => (surface === 'node' ? { ...p, nodeDisplay: next } : { ...p, readerDisplay: next }))}
        onTypography={onTypography}
      />
      <ToolbarMenu
        label={t('storyMap.canvas.history')}
        entries={[
          { id: 'undoLayout', label: t('storyMap.canvas.undoLayout'), disabled: !state?.canUndo, onSelect: () => store.undo() },
          { id: 'redoLayout', label: t('storyMap.canvas.redoLayout'), disabled: !state?.canRedo, onSelect: () => store.undo(true) },
          'separator',
          { id: 'discard', label: t('storyMap.review.discard'), disabled: !pending, onSelect: onDiscard },
        ]}
      />
      <BoardsMenu
        layout={layout}
        boards={boards}
        view={view}
        onChangeLayout={(next) => store.update(next, true)}
        onToggleView={(key) => store.updatePreferences((p) => ({ ...p, view: { ...p.view, [key]: !p.view[key] } }))}
      />
      {extra}
    </div>
  );
}
