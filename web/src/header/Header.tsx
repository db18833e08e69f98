// The header of a workspace window: the way home, the document's name and save status, the
// toolbar groups, the layout control and the conflict and read-only banners.
import { useEffect, useLayoutEffect, useRef, useState, useSyncExternalStore, type CSSProperties } from 'react';
import { useTranslation } from 'react-i18next';
import { useBoard } from '../board/boardDispatch';
import { readToolbarIconColors, toolbarIconColor } from '../board/model/toolbarIconColors';
import { errorMessage } from '../bridge';
import { handlePath } from '../document-handle';
import type { HeaderMode } from '../document-state/viewPreferences';
import { ArrowLeftIcon, EllipsisIcon, HouseIcon, MenuIcon, PanelTopDashedIcon, PanelTopIcon } from '../icons';
import { isInlineEditOpen } from '../exit-flow';
import { useBlocksHelp } from '../help';
import { RETURN_HOME_REQUEST, useCommandContribution, type CommandSection } from '../command-palette';
import { toggleOutline, useOutlineVisible } from '../outline/visibility';
import { Menu, type MenuPage } from '../ui';
import { useDocumentNavigator } from '../workspace/DocumentNavigator';
import { useSurfaces } from '../workspace/SurfaceProvider';
import { openStoryGraph } from '../story-graph/openStoryGraph';
import { prepareToLeave } from '../workspace/documentSwitch';
import { chooseDocumentOrSession, loadSessionIntoWindows } from '../sessions';
import { ConflictBanner, ReadOnlyBanner } from './Banners';
import { fileButtonText, fileNameOf, toolbarFolderText } from './fileDisplay';
import { goHome, reloadFromDisk } from './headerFlows';
import { QUICK_EXPORT_MODES, runQuickExport } from '../export/quickExport';
import { headerToolGroups } from './headerTools';
import { useWorkspaceStore } from '../ai/workspace/workspaceStore';
import { isMacPlatform } from '../ai/workspace/shortcut';
import { useBatchCounts } from '../ai/batch/useBatchPoller';
import { BatchIndicator } from '../ai/batch/BatchIndicator';

const noSubscription = () => () => undefined;
import { useCompanionSync } from '../read-window/useCompanionSync';
import { HomeDialog } from './HomeDialog';
import { homeQuestion, type HomeQuestion } from './homeDecision';
import { saveStatusOf, STATUS_SYMBOLS, STATUS_TONES } from './saveStatus';
import { ToolButton } from './ToolButton';
import { useAsk } from './useAsk';
import { playControls } from '../play/window/playControls';
import './header.css';

const MODES: HeaderMode[] = ['expanded', 'toolbar', 'hidden'];
const PALETTE_TOOLS: Record<string, CommandSection> = { documents: 'document', reload: 'document', counts: 'view' };
export const HEADER_LAYOUT_KEY = 'kanban_header_layout';
export const COMMAND_MENU_SECTIONS_KEY = 'tessmarch.header.commandMenu';

export interface HeaderProps {
  /** The story map is shown in the main area. */
  mapActive?: boolean;
}

function useOptionKey(): boolean {
  const [held, setHeld] = useState(false);
  useEffect(() => {
    const down = (e: KeyboardEvent) => setHeld(e.altKey);
    const up = () => setHeld(false);
    window.addEventListener('keydown', down);
    window.addEventListener('keyup', down);
    window.addEventListener('blur', up);
    return () => {
      window.removeEventListener('keydown', down);
      window.removeEventListener('keyup', down);
      window.removeEventListener('blur', up);
    };
  }, []);
  return held;
}

export function Header({ mapActive = false }: HeaderProps) {
  const { t } = useTranslation();
  const { state, session } = useBoard();
  const navigator = useDocumentNavigator();
  const [dialog, ask] = useAsk();
  const [home, setHome] = useState<HomeQuestion>(null);
  const [menu, setMenu] = useState<{ page: MenuPage; element: HTMLElement } | null>(null);
  const row = useRef<HTMLDivElement>(null);
  const actions = useRef<HTMLDivElement>(null);
  const [collapsed, setCollapsed] = useState(false);
  const optionHeld = useOptionKey();
  const outlineVisible = useOutlineVisible();
  const layout = state.headerLayout.board;
  const path = handlePath(state.documentHandle);
  const status = saveStatusOf(state);
  const size = state.headerControlsSize;
  // Help stays shut while the way home or a reload or overwrite question is asked.
  useBlocksHelp(home !== null || dialog !== null);

  useLayoutEffect(() => {
    const r = row.current;
    const a = actions.current;
    if (!r || !a) return;
    const measure = () => {
      const sides = [...r.children].filter((c) => c !== a).reduce((w, c) => w + (c as HTMLElement).offsetWidth, 0);
      setCollapsed(a.scrollWidth + sides + 16 > r.clientWidth && r.clientWidth > 0);
    };
    measure();
    if (typeof ResizeObserver === 'undefined') return;
    const ro = new ResizeObserver(measure);
    ro.observe(r);
    ro.observe(a);
    return () => ro.disconnect();
  });

  const setLayout = (mode: HeaderMode, showFileInToolbar = state.headerLayout.showFileInToolbar) => {
    session.dispatch({ type: 'SET_HEADER_MODE', mode });
    session.dispatch({ type: 'SET_HEADER_TOOLBAR_FILE', show: showFileInToolbar });
  };

  const startHome = (askDraft = true) => {
    const question = homeQuestion(session.getState(), askDraft && isInlineEditOpen());
    if (question === null) void goHome(session, false);
    else setHome(question);
  };

  // The palette's way home asks the same questions as the house button.
  const startHomeRef = useRef(startHome);
  startHomeRef.current = startHome;
  useEffect(() => {
    const onRequest = () => startHomeRef.current();
    window.addEventListener(RETURN_HOME_REQUEST, onRequest);
    return () => window.removeEventListener(RETURN_HOME_REQUEST, onRequest);
  }, []);

  const openAnother = async () => {
    try {
      const opened = await chooseDocumentOrSession();
      if (!opened) return;
      if (opened.kind === 'session') {
        if (navigator.navigatesInternally) await navigator.openSession(opened.session);
        else await loadSessionIntoWindows(session, opened.session, { notify: (text) => session.notify(text) });
        return;
      }
      const { handle } = opened;
      const preloaded = { content: opened.content, revision: opened.revision };
      if (navigator.navigatesInternally) {
        await navigator.openDocument(handle, { preloaded, readOnly: opened.forceReadOnly, clearSession: true });
        return;
      }
      // This window lets go of its document (saving it) before it shows the other one.
      if (!(await prepareToLeave(session, (text) => session.notify(text)))) return;
      await session.openDocument(handle, { preloaded, readOnly: opened.forceReadOnly });
      session.dispatch({ type: 'SET_ACTIVE_SESSION', session: null });
    } catch (error) {
      session.notify(t('header.toasts.openFileFailed', { message: errorMessage(error) }));
    }
  };

  const playState = useSyncExternalStore(playControls.subscribe, playControls.snapshot);
  const aiStore = useWorkspaceStore();
  const batchCounts = useBatchCounts();
  const aiDot = batchCounts.ready > 0 ? 'ready' : batchCounts.running > 0 ? 'running' : null;
  const aiVisible = useSyncExternalStore(aiStore?.subscribe ?? noSubscription, () => aiStore?.getState().visible ?? false);
  const companion = useCompanionSync(session);
  const surfaces = useSurfaces();
  const groups = headerToolGroups({
    state,
    session,
    t,
    mapActive,
    navigatesInternally: navigator.navigatesInternally,
    openDrawer: () => navigator.setDrawerOpen(true),
    reload: () => void reloadFromDisk(session, ask),
    optionHeld,
    outlineVisible,
    toggleOutline,
    ...(playControls.available() ? { play: { ...playState, toggle: playControls.toggle, switchMode: playControls.switchMode } } : {}),
    readWindow: { open: companion.companionOpen, syncing: companion.companionSyncing, toggle: companion.toggle },
    openStoryGraph: () => openStoryGraph(session.store.getState(), surfaces.presentSurface),
    ...(aiStore ? { aiPanel: { visible: aiVisible, toggle: aiStore.toggle, shortcut: isMacPlatform() ? '⌘⌥7' : 'Ctrl+Alt+7', ...(aiDot ? { badge: <span className="ai-toggle-dot" data-state={aiDot} aria-hidden="true" /> } : {}) } } : {}),
  });

  // The toolbar's controls that no built-in command already names are found in the palette too.
  const quickBoard = state.documentHandle !== null && !mapActive ? state.boards[state.activeBoard] : undefined;
  useCommandContribution('header.tools', () => [
    ...groups.flatMap((g) =>
      g.tools
        .filter((tool) => PALETTE_TOOLS[tool.id] && tool.onClick)
        .map((tool) => ({
          id: `header.${tool.id}`,
          title: tool.menuLabel ?? tool.label,
          section: PALETTE_TOOLS[tool.id]!,
          isAvailable: () => !tool.disabled,
          run: () => tool.onClick?.({ altKey: false } as React.MouseEvent<HTMLButtonElement>),
        })),
    ),
    ...(quickBoard
      ? QUICK_EXPORT_MODES.map((mode) => ({
          id: `quickExport.${mode}`,
          title: t(`header.quickExport.modes.${mode}`),
          section: 'document' as CommandSection,
          isAvailable: () => true,
          run: () => void runQuickExport(mode, state, quickBoard, t),
        }))
      : []),
  ]);

  const layoutMenu = (): MenuPage => ({
    id: 'layout',
    title: t('header.layout.title'),
    sections: [
      {
        id: 'modes',
        items: [
          {
            kind: 'choices',
            id: 'mode',
            label: t('header.layout.title'),
            choices: MODES.map((m) => ({ id: m, label: t(`header.layout.modes.${m}`), checked: layout === m, onSelect: () => setLayout(m) })),
          },
          {
            kind: 'choices',
            id: 'showFile',
            label: t('header.layout.showFile'),
            hint: t('header.layout.deviceHint'),
            choices: [
              {
                id: 'showFile',
                label: t('header.layout.showFile'),
                checked: state.headerLayout.showFileInToolbar,
                onSelect: () => setLayout(layout, !state.headerLayout.showFileInToolbar),
              },
            ],
          },
          { id: 'path', label: t('header.layout.currentFile'), detail: path, disabled: true },
        ],
      },
    ],
  });

  // Every command of the toolbar in one menu: what the hidden header leaves reachable.
  const allCommandsMenu = (): MenuPage => ({
    id: 'allCommands',
    title: t('header.layout.globalTools'),
    sections: [
      {
        id: 'document',
        items: [
          { id: 'home', label: t('common.returnToStartScreen'), onSelect: () => startHome() },
          { id: 'open', label: t('common.openAnotherFile'), onSelect: () => void openAnother() },
        ],
      },
      ...groups
        .filter((g) => g.tools.length > 0)
        .map((g) => ({
          id: g.id,
          collapsible: true,
          defaultOpen: true,
          title: t(`header.toolbar.groups.${g.id}`),
          items: g.tools.map((tool) => ({
            id: tool.id,
            label: tool.menuLabel ?? tool.label,
            icon: <tool.icon size={16} aria-hidden="true" />,
            shortcut: tool.shortcut,
            disabled: tool.disabled,
            // A control with options offers them as its page; a plain one runs its click.
            ...(tool.options ? { page: tool.options() } : { onSelect: () => tool.onClick?.({ altKey: false } as React.MouseEvent<HTMLButtonElement>) }),
          })),
        })),
      { id: 'layout', items: [{ id: 'layout', label: t('header.layout.title'), page: layoutMenu() }] },
    ],
  });

  const statusLine = (
    <span role="status" className={`header-status header-status-${STATUS_TONES[status]}`} title={t(`header.status.${status}`)}>
      <span aria-hidden="true">{STATUS_SYMBOLS[status]}</span>
      {layout === 'expanded' ? <span className="header-status-text">{t(`header.status.${status}`)}</span> : <span className="visually-hidden">{t(`header.status.${status}`)}</span>}
    </span>
  );

  return (
    <header
      className={`app-header app-header-${size}`}
      style={{ '--toolbar-icon-color': toolbarIconColor(state.boards[state.activeBoard], state.theme, readToolbarIconColors()) } as CSSProperties}
      data-header-layout={layout} data-focus-dim-chrome={state.focusMode !== 'off' && state.activePanel === 'main' ? 'true' : undefined}>
      {layout === 'hidden' ? (
        <div className="header-floating">
          <button type="button" className="header-tool" aria-label={t('header.layout.globalTools')} title={t('header.layout.globalTools')} aria-haspopup="menu" onClick={(e) => setMenu({ page: allCommandsMenu(), element: e.currentTarget })}>
            <MenuIcon className="header-tool-icon" aria-hidden="true" />
          </button>
        </div>
      ) : (
        <div ref={row} className="header-row" data-actions-collapsed={collapsed ? 'true' : undefined}>
          <button type="button" className="header-tool header-home" aria-label={t('common.returnToStartScreen')} title={t('common.returnToStartScreen')} onClick={() => startHome()}>
            <HouseIcon className="header-tool-icon" aria-hidden="true" />
          </button>
          {layout === 'toolbar' && navigator.navigatesInternally && navigator.canGoBack ? (
            <button type="button" className="header-tool" aria-label={t('common.back')} onClick={() => void navigator.goBack()}>
              <ArrowLeftIcon className="header-tool-icon" aria-hidden="true" />
            </button>
          ) : null}
          {layout === 'expanded' ? (
            <div className="header-identity">
              <button type="button" className="header-file" title={path} onClick={() => void openAnother()}>
                {path ? fileButtonText(path, state.settings.breadcrumb) : t('common.appName')}
              </button>
              {statusLine}
            </div>
          ) : (
            <div className="header-identity header-identity-compact">
              {state.headerLayout.showFileInToolbar && path ? (
                <button type="button" className="header-file" title={path} onClick={() => void openAnother()}>
                  <span className="header-file-folder">{toolbarFolderText(path, state.settings.breadcrumb)}</span>
                  {fileNameOf(path)}
                </button>
              ) : null}
              {statusLine}
            </div>
          )}
          <div ref={actions} className="header-actions">
            {groups
              .filter((g) => g.tools.length > 0)
              .map((g) => (
                <div key={g.id} role="group" aria-label={t(`header.toolbar.groups.${g.id}`)} className="header-group">
                  {g.tools.map((tool) => (
                    <ToolButton key={tool.id} tool={tool} compact={size === 'compact'} />
                  ))}
                </div>
              ))}
          </div>
          {aiStore && <BatchIndicator counts={batchCounts} compact={size === 'compact'} />}
          <button type="button" className="header-tool" aria-label={t('header.layout.globalTools')} title={t('header.layout.globalTools')} aria-haspopup="menu" onClick={(e) => setMenu({ page: allCommandsMenu(), element: e.currentTarget })}>
            <EllipsisIcon className="header-tool-icon" aria-hidden="true" />
          </button>
          <button type="button" className="header-tool" aria-label={t('header.layout.title')} title={t('header.layout.title')} aria-haspopup="menu" onClick={(e) => setMenu({ page: layoutMenu(), element: e.currentTarget })}>
            {layout === 'expanded' ? <PanelTopIcon className="header-tool-icon" aria-hidden="true" /> : <PanelTopDashedIcon className="header-tool-icon" aria-hidden="true" />}
          </button>
        </div>
      )}
      <ConflictBanner state={state} session={session} ask={ask} />
      <ReadOnlyBanner state={state} session={session} />
      {menu ? (
        <Menu
          page={menu.page}
          anchor={{ kind: 'element', element: menu.element }}
          placement="bottom-end"
          offset={8}
          onClose={() => setMenu(null)}
          search={menu.page.id === 'allCommands' ? { label: t('commandMenu.search'), emptyText: t('commandMenu.noMatches') } : undefined}
          sectionStateKey={menu.page.id === 'allCommands' ? COMMAND_MENU_SECTIONS_KEY : undefined}
        />
      ) : null}
      {home ? (
        <HomeDialog
          question={home}
          session={session}
          onClose={() => setHome(null)}
          onPastDraft={() => {
            setHome(null);
            startHome(false);
          }}
        />
      ) : null}
      {dialog}
    </header>
  );
}
