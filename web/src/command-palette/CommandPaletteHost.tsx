// The window's palette: opened by its shortcut or the `open-command-palette` event, it lists the
// built-in and contributed commands for the moment it shows and runs the chosen one once focus
// is back on the board.
import { useCallback, useEffect, useMemo, useRef, useState, useSyncExternalStore } from 'react';
import { useTranslation } from 'react-i18next';
import { useStore } from 'zustand';
import { inDialogOrMenu, modalOpen } from '../board/boardContext';
import { DRAFT_EDITOR_SYNC_EVENT } from '../board/draftSync';
import { useDocumentSession } from '../document-state';
import { setFocusMode } from '../header/headerTools';
import { matchesShortcut } from '../shortcuts';
import { useSurfaces } from '../workspace/SurfaceProvider';
import { setTheme } from '../workspace/theme';
import { builtInCommands, FOCUS_MODES, type SessionHooks } from './builtins';
import { paletteGroups } from './commandList';
import { CommandPalette } from './CommandPalette';
import { makeCommandContext } from './commandContext';
import { collectContributedCommands, contributionVersion, subscribeContributions } from './contributions';
import { readRecentCommands, rememberRecentCommand } from './recent';
import type { CommandContext, CommandSection, PaletteCommand } from './types';

export const OPEN_COMMAND_PALETTE_EVENT = 'open-command-palette';

export function openCommandPalette(): void {
  window.dispatchEvent(new CustomEvent(OPEN_COMMAND_PALETTE_EVENT));
}

/** `zen`: the composition window lists only its own commands. */
export function CommandPaletteHost({ zen = false }: { zen?: boolean } = {}) {
  const { t } = useTranslation();
  const session = useDocumentSession();
  const surfaces = useSurfaces();
  const state = useStore(session.store);
  const [open, setOpen] = useState(false);
  const [query, setQuery] = useState('');
  const [subMenu, setSubMenu] = useState<string | null>(null);
  const version = useSyncExternalStore(subscribeContributions, contributionVersion);
  const openRef = useRef(open);
  openRef.current = open;

  const close = useCallback(() => {
    setOpen(false);
    setQuery('');
    setSubMenu(null);
  }, []);
  const toggle = useCallback(() => {
    if (openRef.current) close();
    else setOpen(true);
  }, [close]);

  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if (event.isComposing || !matchesShortcut(event, 'openCommandPalette')) return;
      const inPalette = !!document.activeElement?.closest('[data-command-palette]');
      if (!inPalette && (modalOpen() || inDialogOrMenu(document.activeElement))) return;
      event.preventDefault();
      event.stopPropagation();
      toggle();
    };
    window.addEventListener('keydown', onKey, true);
    window.addEventListener(OPEN_COMMAND_PALETTE_EVENT, toggle);
    return () => {
      window.removeEventListener('keydown', onKey, true);
      window.removeEventListener(OPEN_COMMAND_PALETTE_EVENT, toggle);
    };
  }, [toggle]);

  const hooks: SessionHooks = useMemo(
    () => ({
      toggleTheme: () => setTheme(session, session.getState().theme === 'dark' ? 'light' : 'dark'),
      setFocusMode: (mode) => setFocusMode(session, mode),
      cycleFocusMode: () => {
        const mode = session.getState().focusMode;
        setFocusMode(session, FOCUS_MODES[(FOCUS_MODES.indexOf(mode) + 1) % FOCUS_MODES.length]!);
      },
    }),
    [session],
  );

  const makeContext = useCallback(
    (): CommandContext =>
      makeCommandContext(session, surfaces, {
        close,
        openSubMenu: (id) => {
          setSubMenu(id);
          setQuery('');
        },
        closeSubMenu: () => {
          setSubMenu(null);
          setQuery('');
        },
      }),
    [session, surfaces, close],
  );

  const groups = useMemo(() => {
    if (!open) return [];
    const ctx = makeContext();
    return paletteGroups(
      {
        builtIns: builtInCommands(ctx, hooks),
        contributed: collectContributedCommands(ctx),
        hasDocument: state.documentHandle !== null,
        zen,
        subMenu,
        query,
        ctx,
        sectionLabel: (section: CommandSection) => t(`commandPalette.sections.${section}`),
      },
      readRecentCommands(),
      t('commandPalette.recent'),
    );
    // The state and the registry's version are inputs: a change rebuilds the list.
  }, [open, makeContext, hooks, state, zen, subMenu, query, t, version]);

  const subMenuTitle = useMemo(() => {
    if (subMenu === null) return null;
    const ctx = makeContext();
    const all = [...builtInCommands(ctx, hooks), ...collectContributedCommands(ctx)];
    const parent = all.find((c) => c.id === subMenu);
    return parent?.subMenuTitle ?? parent?.title ?? '';
  }, [subMenu, makeContext, hooks]);

  const run = (command: PaletteCommand) => {
    const ctx = makeContext();
    if (!command.isAvailable(ctx)) return;
    if (command.keepPaletteOpen) {
      command.run(ctx);
      return;
    }
    if (!command.usesEditorDraft) window.dispatchEvent(new CustomEvent(DRAFT_EDITOR_SYNC_EVENT, { detail: { ownerId: null } }));
    rememberRecentCommand(command.id);
    close();
    // After the palette has gone and focus is back on the board.
    requestAnimationFrame(() => setTimeout(() => command.run(makeContext()), 0));
  };

  if (!open) return null;
  return (
    <CommandPalette
      groups={groups}
      query={query}
      onQueryChange={setQuery}
      subMenuTitle={subMenuTitle}
      onBack={() => {
        setSubMenu(null);
        setQuery('');
      }}
      onRun={run}
      onClose={close}
    />
  );
}
