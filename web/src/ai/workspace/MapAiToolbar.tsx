// The story map toolbar's AI entries: the AI Assist switch of its panels menu, and the AI menu
// holding the map's AI commands for the selection at the moment it opens.
import { useCallback, useState, useSyncExternalStore } from 'react';
import { useTranslation } from 'react-i18next';
import { collectContributedCommands, makeCommandContext } from '../../command-palette';
import type { DocumentSession } from '../../document-state';
import { commandSections } from '../../story-map/canvas/mapMenuModel';
import { ToolbarMenu, type ToolbarMenuEntry } from '../../ui';
import { useSurfaces } from '../../workspace/SurfaceProvider';
import { useWorkspaceStore } from './workspaceStore';

const NOTHING = () => () => undefined;

/** The panels menu's switch for AI Assist; null outside a window with the panel. */
export function useAiWorkspaceEntry(): ToolbarMenuEntry | null {
  const { t } = useTranslation();
  const store = useWorkspaceStore();
  const visible = useSyncExternalStore(store?.subscribe ?? NOTHING, () => store?.getState().visible ?? false);
  if (!store) return null;
  return { id: 'ai-workspace', label: t('ai.workspace.title'), checked: visible, onSelect: () => store.toggle() };
}

/** The AI map menu as a toolbar menu: the same entries, with the same availability, as the node menu's AI section. */
export function MapAiMenu({ session }: { session: DocumentSession }) {
  const { t } = useTranslation();
  const surfaces = useSurfaces();
  const store = useWorkspaceStore();
  const [entries, setEntries] = useState<ToolbarMenuEntry[]>([]);
  if (!store) return null;
  const refresh = (open: boolean) => {
    if (!open) return;
    const context = () => makeCommandContext(session, surfaces);
    const sections = commandSections([{ id: 'ai', commands: ['storyMap.ai.'] }], { commands: collectContributedCommands(context()), context, sectionTitle: () => '', foldable: false });
    setEntries((sections[0]?.entries ?? []).map((e) => ({ id: e.id, label: e.label, ...(e.disabled ? { disabled: true } : {}), onSelect: e.onSelect })));
  };
  return <ToolbarMenu label={t('storyMap.contextMenu.sections.ai')} entries={entries} onOpenChange={refresh} />;
}

/** A ref for the element AI Assist docks beside while it is shown (the story map supplies its own). */
export function useAiDockTarget(): (element: HTMLElement | null) => void {
  const store = useWorkspaceStore();
  return useCallback(
    (element: HTMLElement | null) => {
      if (!store) return;
      if (element) store.setDockTarget(element);
      else if (store.getState().dockTarget) store.setDockTarget(null);
    },
    [store],
  );
}
