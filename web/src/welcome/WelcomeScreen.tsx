// The start screen of a window without a document: the most recent file, the recent list, opening
// and creating files, the read-only switch and the theme switch.
import { useCallback, useEffect, useMemo, useRef, useState, type CSSProperties, type KeyboardEvent as ReactKeyboardEvent } from 'react';
import { useTranslation } from 'react-i18next';
import { useStore } from 'zustand';
import { listen, type DocumentHandle } from '../bridge';
import { handleFileName } from '../document-handle';
import { EllipsisIcon, LockIcon, MoonIcon, PenLineIcon, SunIcon } from '../icons';
import { useDocumentSession } from '../document-state';
import { readRecentDocuments } from '../recent-documents';
import { isTypingEvent } from '../shortcuts';
import { supportsSeparateWindows } from '../windows';
import { useDocumentNavigator } from '../workspace/DocumentNavigator';
import { useSurfaces } from '../workspace/SurfaceProvider';
import { setTheme } from '../workspace/theme';
import { isDesktopPlatform, isProjectHandle } from '../projects';
import { PROJECT_FILES_CHANGED_EVENT } from '../projects/windowQuery';
import { OpenElsewhereDialog } from './OpenElsewhereDialog';
import { ProjectActionsMenu } from './ProjectActionsMenu';
import { RenameProjectDialog } from './RenameProjectDialog';
import { useProjectActions } from './useProjectActions';
import { RecentFilesMenu } from './RecentFilesMenu';
import type { RecentMenuState } from './recentMenuKeys';
import { mostRecentFile, shownRecentList, sortRecentList } from './recentList';
import { useWelcomeActions } from './useWelcomeActions';
import { welcomePalette } from './welcomeColours';
import { welcomeControlForKey } from './welcomeKeys';
import './welcome.css';


const MODIFIERS = (e: KeyboardEvent) => e.ctrlKey || e.metaKey || e.altKey || e.shiftKey;

export function WelcomeScreen() {
  const { t } = useTranslation();
  const session = useDocumentSession();
  const navigator = useDocumentNavigator();
  const { widthClass } = useSurfaces();
  const theme = useStore(session.store, (s) => s.theme);
  const colours = useStore(session.store, (s) => s.settings.welcomeScreen);
  const language = useStore(session.store, (s) => s.settings.language);

  const [recentList, setRecentList] = useState<DocumentHandle[]>([]);
  const [recentLoaded, setRecentLoaded] = useState(false);
  const [readOnlyMode, setReadOnlyMode] = useState(false);
  const [menuOpen, setMenuOpen] = useState(false);
  const [menu, setMenu] = useState<RecentMenuState>({
    highlighted: 0,
    focusedOption: 'lastOpened',
    sortOrder: 'lastOpened',
    openInNewWindow: false,
  });
  const openRecentRef = useRef<HTMLButtonElement>(null);
  const moreRef = useRef<HTMLButtonElement>(null);
  const openFileRef = useRef<HTMLButtonElement>(null);
  const controlsRef = useRef<HTMLDivElement>(null);

  // The later answer wins when a change notice and the first read cross.
  const readSeq = useRef(0);
  const reloadRecent = useCallback(async () => {
    const seq = ++readSeq.current;
    let list: DocumentHandle[] = [];
    try {
      list = await readRecentDocuments();
    } catch {
      list = [];
    }
    if (seq !== readSeq.current) return;
    setRecentList(list);
    setRecentLoaded(true);
  }, []);

  useEffect(() => {
    void reloadRecent();
    return listen(PROJECT_FILES_CHANGED_EVENT, () => void reloadRecent());
  }, [reloadRecent]);

  const actions = useWelcomeActions(session, readOnlyMode, reloadRecent, navigator.navigatesInternally ? navigator.openSession : null);
  const shown = useMemo(() => shownRecentList(recentList), [recentList]);
  const mostRecent = mostRecentFile(shown);
  const sorted = useMemo(() => sortRecentList(shown, menu.sortOrder, language), [shown, menu.sortOrder, language]);
  const offersNewWindow = supportsSeparateWindows() && !navigator.navigatesInternally;
  const projects = useProjectActions({
    sorted,
    shown,
    setRecentList,
    reloadRecent,
    closeRecentMenu: () => setMenuOpen(false),
    focusOpenRecent: () => openRecentRef.current?.focus(),
  });
  const dialogOpen = actions.pending !== null || projects.menu !== null || projects.renaming !== null || projects.running;
  const offersActions = (handle: DocumentHandle) => isDesktopPlatform() && isProjectHandle(handle);

  // Once the list is known, focus lands on the first useful button, unless something has it.
  useEffect(() => {
    if (!recentLoaded) return;
    const active = document.activeElement;
    if (active && active !== document.body) return;
    (mostRecent ? openRecentRef.current : openFileRef.current)?.focus();
  }, [recentLoaded]);

  const closeMenu = useCallback((byEscape: boolean) => {
    setMenuOpen(false);
    if (byEscape) requestAnimationFrame(() => moreRef.current?.focus());
  }, []);

  const openFromMenu = useCallback(
    (handle: DocumentHandle, newWindow: boolean) => {
      setMenuOpen(false);
      if (newWindow) void actions.openInNewWindow(handle);
      else void actions.openRecent(handle);
    },
    [actions],
  );

  const controls = () =>
    [...(controlsRef.current?.querySelectorAll<HTMLButtonElement>('button[data-welcome-control]') ?? [])].filter(
      (b) => !b.disabled,
    );

  // Keys of the page itself: Escape reopens the recent file; arrows reach the buttons.
  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if (event.defaultPrevented || menuOpen || dialogOpen) return;
      if (event.key === 'Escape') {
        if (!mostRecent || !recentLoaded || actions.busy || isTypingEvent(event)) return;
        event.preventDefault();
        void actions.openRecent(mostRecent);
        return;
      }
      if (MODIFIERS(event)) return;
      const target = event.target as Element | null;
      if (target?.closest?.('button, input, textarea, select, [role="menu"], [contenteditable]')) return;
      const list = controls();
      const index = welcomeControlForKey(event.key, -1, list.length);
      if (index === null) return;
      event.preventDefault();
      list[index]?.focus();
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, [menuOpen, dialogOpen, mostRecent, recentLoaded, actions]);

  const onControlKey = (event: ReactKeyboardEvent) => {
    const list = controls();
    const index = list.indexOf(event.target as HTMLButtonElement);
    if (index === -1 || menuOpen) return;
    if (event.target === openRecentRef.current && mostRecent && (event.key === 'ContextMenu' || (event.key === 'F10' && event.shiftKey))) {
      event.preventDefault();
      projects.openMenu(mostRecent, openRecentRef.current);
      return;
    }
    if (dialogOpen) return;
    const next = welcomeControlForKey(event.key, index, list.length);
    if (next === null) return;
    event.preventDefault();
    list[next]?.focus();
  };

  const palette = welcomePalette(colours[theme], readOnlyMode) as CSSProperties;
  const modeName = t(theme === 'dark' ? 'common.lightMode' : 'common.darkMode');
  const themeLabel = t('welcome.themeToggle', { mode: modeName });
  const inactive = actions.busy || projects.running;

  return (
    <div className={readOnlyMode ? 'welcome-screen is-read-only' : 'welcome-screen'} style={palette}>
      <div className="welcome-panel" ref={controlsRef} onKeyDown={onControlKey}>
        <button
          type="button"
          className="welcome-theme"
          data-welcome-control=""
          aria-label={themeLabel}
          title={themeLabel}
          onClick={() => setTheme(session, theme === 'dark' ? 'light' : 'dark')}
        >
          {theme === 'dark' ? <SunIcon className="welcome-glyph" aria-hidden="true" /> : <MoonIcon className="welcome-glyph" aria-hidden="true" />}
        </button>
        <div className="welcome-icon" aria-hidden="true">
          <PenLineIcon size={28} aria-hidden="true" />
        </div>
        <h1 className="welcome-title">{t('common.appName')}</h1>
        <p className="welcome-subtitle">{t('welcome.subtitle')}</p>
        <div className="welcome-controls">
          <div className="welcome-recent">
            <button
              ref={openRecentRef}
              type="button"
              className="welcome-open-recent"
              data-welcome-control=""
              disabled={!mostRecent || inactive}
              aria-label={mostRecent ? t('welcome.openRecentAria', { fileName: handleFileName(mostRecent) }) : t('welcome.noRecentAria')}
              title={mostRecent && offersActions(mostRecent) && !projects.menu ? t('welcome.recentActionsHint') : undefined}
              onContextMenu={(event) => {
                if (!mostRecent || !offersActions(mostRecent)) return;
                event.preventDefault();
                projects.openMenu(mostRecent, openRecentRef.current, { x: event.clientX, y: event.clientY });
              }}
              onClick={() => mostRecent && void actions.openRecent(mostRecent)}
            >
              <span className="welcome-open-recent-label">{t('welcome.openRecent')}</span>
              <span className="welcome-open-recent-file">{mostRecent ? handleFileName(mostRecent) : t('welcome.noRecentFile')}</span>
            </button>
            <button
              ref={moreRef}
              type="button"
              className="welcome-recent-more"
              data-welcome-control=""
              disabled={!mostRecent || inactive}
              aria-label={t('welcome.openRecentMenuAria')}
              title={t('welcome.openRecentMenuAria')}
              aria-haspopup="menu"
              aria-expanded={menuOpen}
              onClick={() => {
                if (menuOpen) return setMenuOpen(false);
                setMenu((m) => ({ ...m, highlighted: 0, focusedOption: m.sortOrder }));
                setMenuOpen(true);
              }}
            >
              <EllipsisIcon className="welcome-glyph" aria-hidden="true" />
            </button>
          </div>
          <button
            ref={openFileRef}
            type="button"
            data-welcome-control=""
            disabled={inactive}
            aria-label={t('welcome.openFileAria')}
            onClick={() => void actions.openFile()}
          >
            {t('welcome.openFile')}
          </button>
          <button
            type="button"
            data-welcome-control=""
            disabled={inactive}
            aria-label={t('welcome.newFileAria')}
            onClick={() => void actions.newFile()}
          >
            {t('welcome.newFile')}
          </button>
          <button
            type="button"
            className="welcome-read-only"
            data-welcome-control=""
            aria-pressed={readOnlyMode}
            title={t(readOnlyMode ? 'welcome.readOnlyEnabledTitle' : 'welcome.readOnlyDisabledTitle')}
            onClick={() => setReadOnlyMode((on) => !on)}
          >
            <LockIcon className="welcome-glyph" aria-hidden="true" /> {t('welcome.readOnlyTitle')}
          </button>
        </div>
        {mostRecent && widthClass === 'regular' && (
          <p className="welcome-hint">
            Press <kbd>Esc</kbd> to reopen the recent file
          </p>
        )}
      </div>
      {menuOpen && mostRecent && (
        <RecentFilesMenu
          anchor={moreRef.current}
          rows={sorted}
          current={mostRecent}
          state={menu}
          offersNewWindow={offersNewWindow}
          onState={setMenu}
          onOpen={openFromMenu}
          onClose={closeMenu}
          offersActions={offersActions}
          onActions={projects.openMenu}
          actionsOpen={projects.menu !== null}
          busy={inactive}
        />
      )}
      {projects.menu && (
        <ProjectActionsMenu
          handle={projects.menu.handle}
          anchor={projects.menu.anchor}
          running={projects.running}
          onClose={projects.closeMenu}
          onDuplicate={() => void projects.duplicate(projects.menu?.handle ?? null)}
          onRename={() => projects.rename(projects.menu?.handle ?? null)}
        />
      )}
      {projects.renaming && (
        <RenameProjectDialog
          key={projects.renaming.key}
          handle={projects.renaming.handle}
          onClose={projects.closeRename}
          onRenamed={projects.renamed}
          onRunning={projects.renameRunning}
        />
      )}
      {actions.pending && <OpenElsewhereDialog onChoose={(choice) => void actions.settlePending(choice)} />}
    </div>
  );
}
