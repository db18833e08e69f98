// The docked AI panel: header, tabs, the tab's selection actions and history, and every request,
// kept mounted while hidden so a running request goes on.
import { useCallback, useContext, useEffect, useLayoutEffect, useRef, useState, useSyncExternalStore } from 'react';
import { GenerationLockContext } from '../client/useGeneration';
import { useTranslation } from 'react-i18next';
import { useStore } from 'zustand';
import { ChevronsDownUpIcon, ChevronsUpDownIcon, EllipsisIcon, XIcon } from 'lucide-react';
import type { DocumentSession } from '../../document-state';
import { revealCard } from '../../reveal';
import { showToast } from '../../workspace/toasts';
import { ToolbarMenu } from '../../ui';
import { COMPACT_HEADER_WIDTH, DIVIDER_WIDTH, clampChosenWidth, effectiveWidth, storeWidth, storedWidth, widthAfterKey, widthRange } from './geometry';
import { hasAnyRequest, MODES, ownersOf, type AiMode, type RequestDraft } from './requests';
import { selectionDiffers } from './paletteCommands';
import { RequestPanel } from './RequestPanel';
import { StoryProposalPanel } from '../story/StoryProposalPanel';
import { boardSelection, boardSelectionActions } from './selectionActions';
import type { WorkspaceStore } from './workspaceStore';
import './workspace.css';

export interface AiWorkspaceHostProps {
  store: WorkspaceStore;
  session: DocumentSession;
  /** The element the panel docks into; the window when absent. */
  dockTarget?: HTMLElement | null;
}

/**
 * The width the panel shares with the element it docks beside: that element's width and the
 * panel's own (so resizing the panel leaves it unchanged), else the window's.
 */
function useAvailableWidth(target: HTMLElement | null | undefined, panel: { current: HTMLElement | null }): number {
  const shared = () => (target ? target.clientWidth + (panel.current && !panel.current.hidden ? panel.current.offsetWidth : 0) : window.innerWidth);
  const [width, setWidth] = useState(shared);
  useLayoutEffect(() => {
    const measure = () => setWidth(shared());
    measure();
    if (target && typeof ResizeObserver !== 'undefined') {
      const observer = new ResizeObserver(measure);
      observer.observe(target);
      if (panel.current) observer.observe(panel.current);
      return () => observer.disconnect();
    }
    window.addEventListener('resize', measure);
    return () => window.removeEventListener('resize', measure);
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [target]);
  return width;
}

export function AiWorkspaceHost({ store, session, dockTarget }: AiWorkspaceHostProps) {
  const { t } = useTranslation();
  const { visible, active, tabs, sectionsVersion, sectionsOpen, dockTarget: suppliedDock } = useStore(store);
  const live = useStore(session.store);
  const liveRef = useRef(live);
  liveRef.current = live;
  const panel = useRef<HTMLElement>(null);
  const available = useAvailableWidth(dockTarget ?? suppliedDock, panel);
  const [chosen, setChosen] = useState(() => storedWidth());
  const width = effectiveWidth(chosen, available);
  const returnFocus = useRef<HTMLElement | null>(null);
  const tabRefs = useRef<Partial<Record<AiMode, HTMLButtonElement | null>>>({});
  const onDraft = useCallback((id: string, draft: RequestDraft) => void store.drafts.set(id, draft), [store]);
  const lock = useContext(GenerationLockContext);
  const runningOwner = useSyncExternalStore(lock.subscribe, () => lock.running);

  useEffect(() => {
    if (visible) {
      const focused = document.activeElement;
      returnFocus.current = focused instanceof HTMLElement && !panel.current?.contains(focused) ? focused : null;
      // Into the shown request's instruction, else onto the active tab, so the keyboard follows.
      const field = panel.current?.querySelector<HTMLElement>('.ai-request:not([hidden]) textarea') ?? panel.current?.querySelector<HTMLElement>('[role="tab"][aria-selected="true"]');
      field?.focus();
      return;
    }
    const back = returnFocus.current;
    returnFocus.current = null;
    if (back?.isConnected && panel.current?.contains(document.activeElement)) back.focus();
    else if (back?.isConnected && document.activeElement === document.body) back.focus();
  }, [visible]);

  const resize = (next: number) => {
    const clamped = clampChosenWidth(next);
    setChosen(clamped);
    storeWidth(clamped);
  };

  const startDrag = (event: React.PointerEvent) => {
    event.preventDefault();
    const startX = event.clientX;
    const startWidth = width;
    const move = (e: PointerEvent) => resize(startWidth + (startX - e.clientX));
    const up = () => {
      window.removeEventListener('pointermove', move);
      window.removeEventListener('pointerup', up);
    };
    window.addEventListener('pointermove', move);
    window.addEventListener('pointerup', up);
  };

  const onReveal = useCallback(
    (cardId: string) => {
      revealCard(liveRef.current, session.dispatch, cardId);
    },
    [session],
  );

  if (!visible && !hasAnyRequest(tabs)) return null;
  const range = widthRange(available);
  const tab = tabs[active];
  const shown = tab.current;
  const running = MODES.find((m) => ownersOf(tabs[m]).some((o) => o.id === runningOwner));
  const actions = boardSelectionActions(live, store).filter((a) => a.mode === active);
  const selection = boardSelection(live);
  const shownRuns = !!shown && runningOwner === shown.id;
  const updateAction = shown && selectionDiffers(store, live) ? (actions.find((a) => a.id === shown.actionId) ?? actions[0]) : undefined;
  const compact = width < COMPACT_HEADER_WIDTH;
  const tools = [
    { id: 'collapse', label: t('ai.workspace.collapseAll'), icon: ChevronsDownUpIcon, run: () => store.setSections(false) },
    { id: 'expand', label: t('ai.workspace.expandAll'), icon: ChevronsUpDownIcon, run: () => store.setSections(true) },
  ];

  const onTabKey = (event: React.KeyboardEvent, mode: AiMode) => {
    const at = MODES.indexOf(mode);
    const next =
      event.key === 'ArrowRight' ? MODES[(at + 1) % MODES.length] : event.key === 'ArrowLeft' ? MODES[(at + MODES.length - 1) % MODES.length] : event.key === 'Home' ? MODES[0] : event.key === 'End' ? MODES.at(-1) : undefined;
    if (!next) return;
    event.preventDefault();
    store.setActive(next);
    tabRefs.current[next]?.focus();
  };

  return (
    <aside
      ref={panel}
      className="ai-workspace-docked"
      hidden={!visible}
      aria-label={t('ai.workspace.title')}
      data-retained={!visible ? t('ai.workspace.retained') : undefined}
      style={{ width: width + DIVIDER_WIDTH }}
      onKeyDown={(e) => {
        if (e.key === 'Escape' && !e.defaultPrevented && !(e.target as Element).closest('[role="alertdialog"]')) {
          e.preventDefault();
          store.hide();
        }
      }}
    >
      <div
        className="ai-workspace-divider"
        role="separator"
        aria-orientation="vertical"
        aria-label={t('ai.workspace.resize')}
        aria-valuemin={range.min}
        aria-valuemax={range.max}
        aria-valuenow={Math.round(width)}
        tabIndex={0}
        onPointerDown={startDrag}
        onKeyDown={(e) => {
          const next = widthAfterKey(e.key, width);
          if (next === null) return;
          e.preventDefault();
          resize(next);
        }}
      />
      <div className="ai-workspace-body" style={{ width }}>
        <header className="ai-workspace-header">
          <h2>{t('ai.workspace.title')}</h2>
          {compact ? (
            <ToolbarMenu label={t('ai.workspace.moreControls')} icon={<EllipsisIcon size={16} />} entries={tools.map((tool) => ({ id: tool.id, label: tool.label, onSelect: tool.run }))} />
          ) : (
            tools.map((tool) => (
              <button key={tool.id} type="button" className="tm-icon-button" aria-label={tool.label} title={tool.label} onClick={tool.run}>
                <tool.icon size={16} />
              </button>
            ))
          )}
          <button type="button" className="tm-icon-button" aria-label={t('ai.workspace.hide')} title={t('ai.workspace.hide')} onClick={() => store.hide()}>
            <XIcon size={16} />
          </button>
        </header>
        <div role="tablist" className="ai-workspace-tabs" aria-label={t('ai.workspace.title')}>
          {MODES.map((mode) => (
            <button
              key={mode}
              ref={(el) => void (tabRefs.current[mode] = el)}
              type="button"
              role="tab"
              aria-selected={mode === active}
              tabIndex={mode === active ? 0 : -1}
              onClick={() => store.setActive(mode)}
              onKeyDown={(e) => onTabKey(e, mode)}
            >
              {t(`ai.modes.${mode}.switch`)}
              {running === mode && <span aria-label={t('ai.workspace.inProgress')}> •</span>}
            </button>
          ))}
        </div>
        {running && running !== active && (
          <button type="button" className="ai-workspace-running" onClick={() => store.setActive(running)}>
            {t('ai.workspace.running', { mode: t(`ai.modes.${running}.switch`) })}
          </button>
        )}
        <div role="tabpanel" className="ai-workspace-tab">
          <p className="settings-muted">{t('ai.workspace.selectionCount', { count: selection.ids.length })}</p>
          <div className="ai-inline">
            {actions.map((a) => (
              <button key={a.id} type="button" className="tm-button" disabled={shownRuns} onClick={() => a.run()}>
                {t(a.labelKey, a.values)}
              </button>
            ))}
          </div>
          {updateAction && (
            <button type="button" className="tm-button" disabled={shownRuns} onClick={() => updateAction.run({ draft: store.drafts.get(shown!.id) ?? null })}>
              {t('ai.workspace.updateSelection')}
            </button>
          )}
          {tab.history.length > 0 && shown && (
            <label className="ai-field">
              {t('ai.workspace.request')}
              <select value={shown.id} onChange={(e) => store.showHistory(active, e.target.value)}>
                <option value={shown.id}>{t('ai.workspace.currentSelection')}</option>
                {[...tab.history].reverse().map((o, i) => (
                  <option key={o.id} value={o.id}>{t('ai.workspace.previousSelection', { number: i + 1 })}</option>
                ))}
              </select>
            </label>
          )}
          {!shown && <p>{t('ai.workspace.empty', { mode: t(`ai.modes.${active}.switch`) })}</p>}
          {MODES.flatMap((mode) =>
            ownersOf(tabs[mode]).map((owner) => owner.request.storyTask ? (
              <StoryProposalPanel
                key={owner.id}
                owner={owner}
                live={live}
                liveRef={liveRef}
                dispatch={session.dispatch}
                hidden={mode !== active || owner !== tabs[mode].current}
                notify={(text) => void showToast(text)}
                onHide={() => store.hide()}
              />
            ) : (
              <RequestPanel
                key={owner.id}
                owner={owner}
                live={live}
                liveRef={liveRef}
                dispatch={session.dispatch}
                hidden={mode !== active || owner !== tabs[mode].current}
                sections={{ version: mode === active ? sectionsVersion : 0, open: sectionsOpen }}
                notify={(text) => void showToast(text)}
                onHide={() => store.hide()}
                onReveal={onReveal}
                onDraft={onDraft}
                onEditFromAsk={(from, instruction, scopeChoice) =>
                  store.open({ ...from.request, mode: 'edit', instruction }, { baseline: liveRef.current, scopeChoice, draft: { instruction, promptId: null, sourceIds: null, connectionId: null } })
                }
              />
            )),
          )}
        </div>
      </div>
    </aside>
  );
}
