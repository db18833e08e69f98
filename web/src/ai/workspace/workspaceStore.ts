// The AI panel of one window: whether it shows, the active tab and every tab's requests.
import { createContext, useContext } from 'react';
import { createStore, type StoreApi } from 'zustand/vanilla';
import { emptyTabs, type RequestDraft, openInTabs, ownerFor, showFromHistory, type AiMode, type AiRequest, type OpenOptions, type Tabs } from './requests';

export interface WorkspaceState {
  visible: boolean;
  active: AiMode;
  tabs: Tabs;
  /** Bumped on "collapse all" / "expand all"; the shown request follows `sectionsOpen`. */
  sectionsVersion: number;
  sectionsOpen: boolean;
  /** The element the panel docks beside instead of the window (the story map while it is shown). */
  dockTarget: HTMLElement | null;
}

export interface WorkspaceStore extends StoreApi<WorkspaceState> {
  /** Each request's instruction and connection as the writer left them. */
  readonly drafts: Map<string, RequestDraft>;
  show(): void;
  hide(): void;
  toggle(): void;
  setActive(mode: AiMode): void;
  open(request: AiRequest, options?: OpenOptions): void;
  showHistory(mode: AiMode, ownerId: string): void;
  setSections(open: boolean): void;
  setDockTarget(target: HTMLElement | null): void;
  /** Another document: every request is dropped and Ask becomes the active tab. */
  reset(): void;
}

export interface WorkspaceHooks {
  /** Asked before showing; a full-screen surface may decline. */
  mayShow?: () => boolean;
}

export function createWorkspaceStore(hooks: WorkspaceHooks = {}): WorkspaceStore {
  const store = createStore<WorkspaceState>(() => ({ visible: false, active: 'answer', tabs: emptyTabs(), sectionsVersion: 0, sectionsOpen: true, dockTarget: null }));
  const show = () => {
    if (store.getState().visible) return true;
    if (hooks.mayShow && !hooks.mayShow()) return false;
    store.setState({ visible: true });
    return true;
  };
  return Object.assign(store, {
    drafts: new Map<string, RequestDraft>(),
    show: () => void show(),
    hide: () => store.setState({ visible: false }),
    toggle: () => (store.getState().visible ? store.setState({ visible: false }) : void show()),
    setActive: (mode: AiMode) => store.setState({ active: mode }),
    open(request: AiRequest, options: OpenOptions = {}) {
      if (!show()) return;
      const owner = ownerFor(request, options);
      store.setState((s) => ({ tabs: openInTabs(s.tabs, owner, options), active: request.mode }));
    },
    showHistory: (mode: AiMode, ownerId: string) => store.setState((s) => ({ tabs: showFromHistory(s.tabs, mode, ownerId) })),
    setSections: (open: boolean) => store.setState((s) => ({ sectionsOpen: open, sectionsVersion: s.sectionsVersion + 1 })),
    setDockTarget: (target: HTMLElement | null) => store.setState({ dockTarget: target }),
    reset() {
      this.drafts.clear();
      store.setState({ tabs: emptyTabs(), active: 'answer' });
    },
  });
}

export const WorkspaceStoreContext = createContext<WorkspaceStore | null>(null);

export function useWorkspaceStore(): WorkspaceStore | null {
  return useContext(WorkspaceStoreContext);
}
