// The project actions of the welcome screen: the actions menu, duplicating at once, the rename
// dialog and the palette commands, one operation at a time.
import { useCallback, useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { errorMessage, type DocumentHandle } from '../bridge';
import { useCommandContribution } from '../command-palette/contributions';
import type { PaletteCommand } from '../command-palette/types';
import { handleDisplayPath, handleFileName, handlePath } from '../document-handle';
import { duplicateProject, isDesktopPlatform, isProjectHandle } from '../projects';
import type { MenuAnchor } from '../ui';
import { showToast } from '../workspace/toasts';
import { shownRecentList } from './recentList';

export const WELCOME_FILE_ACTIONS_PROVIDER = 'welcome-file-actions';
const MAX_RECENT = 15;

export interface ActionsMenuState {
  handle: DocumentHandle;
  anchor: MenuAnchor;
  opener: HTMLElement | null;
}

export interface ProjectActionsHost {
  /** The recent list as shown, in its current sort order. */
  sorted: readonly DocumentHandle[];
  shown: readonly DocumentHandle[];
  setRecentList: (list: DocumentHandle[]) => void;
  reloadRecent: () => Promise<void>;
  closeRecentMenu: () => void;
  focusOpenRecent: () => void;
}

export function useProjectActions(host: ProjectActionsHost) {
  const { t } = useTranslation();
  const [running, setRunning] = useState(false);
  const runningRef = useRef(false);
  const [menu, setMenuState] = useState<ActionsMenuState | null>(null);
  const menuRef = useRef<ActionsMenuState | null>(null);
  const setMenu = useCallback((next: ActionsMenuState | null) => {
    menuRef.current = next;
    setMenuState(next);
  }, []);
  const [renaming, setRenaming] = useState<{ handle: DocumentHandle; key: number } | null>(null);
  const renameKey = useRef(0);
  const latest = useRef(host);
  latest.current = host;

  const openMenu = useCallback((handle: DocumentHandle, opener: HTMLElement | null, point?: { x: number; y: number }) => {
    if (!isDesktopPlatform() || !isProjectHandle(handle) || runningRef.current) return;
    const anchor: MenuAnchor = point ? { kind: 'point', ...point } : opener ? { kind: 'element', element: opener } : { kind: 'point', x: 0, y: 0 };
    setMenu({ handle, anchor, opener });
  }, [setMenu]);

  const closeMenu = useCallback(() => {
    const opener = menuRef.current?.opener;
    setMenu(null);
    if (opener) requestAnimationFrame(() => opener.isConnected && opener.focus());
  }, [setMenu]);

  const duplicate = useCallback(
    async (handle: DocumentHandle | null) => {
      if (!handle || runningRef.current) return;
      runningRef.current = true;
      setRunning(true);
      try {
        const snapshot = await duplicateProject(handle);
        const { shown, setRecentList, closeRecentMenu, focusOpenRecent } = latest.current;
        setRecentList(shownRecentList([snapshot.handle, handle, ...shown]).slice(0, MAX_RECENT));
        setMenu(null);
        closeRecentMenu();
        showToast(t('welcome.duplicateCreated', { fileName: handleFileName(snapshot.handle) }));
        requestAnimationFrame(focusOpenRecent);
      } catch (error) {
        showToast(t('welcome.duplicateFailed', { message: errorMessage(error) }));
      } finally {
        runningRef.current = false;
        setRunning(false);
      }
    },
    [t, setMenu],
  );

  const rename = useCallback(
    (handle: DocumentHandle | null) => {
      if (!handle || runningRef.current) return;
      setMenu(null);
      latest.current.closeRecentMenu();
      renameKey.current += 1;
      setRenaming({ handle, key: renameKey.current });
    },
    [setMenu],
  );

  const closeRename = useCallback(() => {
    setRenaming(null);
    requestAnimationFrame(() => latest.current.focusOpenRecent());
  }, []);

  const renamed = useCallback(
    (handle: DocumentHandle) => {
      setRenaming(null);
      void latest.current.reloadRecent();
      showToast(t('welcome.renameCreated', { fileName: handleFileName(handle) }));
      requestAnimationFrame(() => latest.current.focusOpenRecent());
    },
    [t],
  );

  const renameRunning = useCallback((flag: boolean) => {
    runningRef.current = flag;
    setRunning(flag);
  }, []);

  const idle = !running && renaming === null;
  const keywords = (verb: string) => [verb, 'file', 'project', 'session', 'recent'];
  useCommandContribution(
    WELCOME_FILE_ACTIONS_PROVIDER,
    (ctx) => {
      const projects = latest.current.sorted.filter(isProjectHandle);
      const choices = (verb: 'duplicate' | 'rename'): PaletteCommand[] =>
        projects.map((handle) => ({
          id: `${verb}RecentFile:${handlePath(handle)}`,
          title: ctx.t(`commandPalette.commands.${verb}RecentFileChoice`, { fileName: handleFileName(handle) }),
          description: handleDisplayPath(handle),
          section: 'document',
          keywords: keywords(verb),
          availableOnStartScreen: true,
          isAvailable: () => idle,
          run: (c) => {
            c.close();
            if (verb === 'duplicate') void duplicate(handle);
            else rename(handle);
          },
        }));
      const parent = (verb: 'duplicate' | 'rename'): PaletteCommand => ({
        id: `${verb}RecentFile`,
        title: ctx.t(`commandPalette.commands.${verb}RecentFile`),
        section: 'document',
        keywords: keywords(verb),
        availableOnStartScreen: true,
        keepPaletteOpen: true,
        isAvailable: () => idle && projects.length > 0,
        run: (c) => c.openSubMenu(`${verb}RecentFile`),
        subCommands: () => choices(verb),
      });
      return [parent('duplicate'), parent('rename')];
    },
    isDesktopPlatform(),
  );

  return { running, menu, openMenu, closeMenu, duplicate, rename, renaming, closeRename, renamed, renameRunning };
}
