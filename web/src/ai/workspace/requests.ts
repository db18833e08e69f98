// What an entry point asks of the AI panel, and how each tab keeps its requests.
import type { ContextKind, ScopeKind } from '../context/layout';
import type { AiConnection } from '../connections/store';
import type { DocumentWindowState } from '../../document-state/state';
import { newUuid } from '../client/uuid';
import type { StoryChange, StoryTask } from '../story/storyTypes';
import type { StoryMapLayout } from '../../story-map/model/types';
import type { RewriteRow } from '../batch/rewriteRows';

export type AiMode = 'cards' | 'rewrite' | 'edit' | 'answer';
export const MODES: readonly AiMode[] = ['cards', 'rewrite', 'edit', 'answer'];

export interface AiRequest {
  mode: AiMode;
  scopeKind: ScopeKind;
  boardIndex: number;
  columnIndex: number;
  itemIndex: number | null;
  cardId?: string | null;
  cardIds?: string[];
  cardText?: string | null;
  selection?: string | null;
  instruction?: string;
  scopeLabel?: string;
  contextText?: string | null;
  contextKind?: ContextKind | null;
  workspaceSelection?: string[];
  workspaceAction?: string;
  /** A story proposal of the map: the edit tab shows the story proposal panel. */
  storyTask?: StoryTask | null;
  /** The map's layout when the request was made; changes wait for moves it still has pending. */
  storyLayout?: StoryMapLayout | null;
  /** The story map receives an applied story change, to place and select the new scenes. */
  onStoryApplied?: (change: StoryChange<unknown>) => void;
  /** A proposal the story panel starts with (one handed back after a review on the map). */
  storySource?: string | null;
  /** With moves still pending on the map: the map takes the proposal back to review them first. */
  onReviewStructure?: (handBack: { source: string; instruction: string }) => void;
  /** The finished batch job this request reviews, its result remapped to the document. */
  batch?: { jobId: string; resultText: string; changedTitles: string[]; rewriteRows?: RewriteRow[] } | null;
  /** Editor hand-off: receives the accepted text. */
  onAccept?: (text: string) => void;
  onNavigate?: (cardId: string) => void;
  canApply?: () => boolean;
  onApplied?: (result: unknown) => void;
}

export interface RequestDraft {
  instruction: string;
  promptId: string | null;
  sourceIds: string[] | null;
  connectionId: string | null;
}

export interface RequestOwner {
  id: string;
  request: AiRequest;
  draft: RequestDraft | null;
  connection: AiConnection | null;
  selectionIds: string[];
  actionId: string | null;
  /** Requests opened from an answer start on the answer's document state. */
  baseline: DocumentWindowState | null;
  scopeChoice: string | null;
}

export interface TabState {
  current: RequestOwner | null;
  history: RequestOwner[];
}

export type Tabs = Record<AiMode, TabState>;

export const emptyTabs = (): Tabs => ({
  cards: { current: null, history: [] },
  rewrite: { current: null, history: [] },
  edit: { current: null, history: [] },
  answer: { current: null, history: [] },
});

export interface OpenOptions {
  /** Opened by one of the panel's own selection actions: the earlier request goes into the history. */
  fromSelectionAction?: boolean;
  draft?: RequestDraft | null;
  baseline?: DocumentWindowState | null;
  scopeChoice?: string | null;
  newId?: () => string;
}

export function ownerFor(request: AiRequest, options: OpenOptions = {}): RequestOwner {
  return {
    id: (options.newId ?? newUuid)(),
    request,
    draft: options.draft ?? null,
    connection: null,
    selectionIds: request.workspaceSelection ?? request.cardIds ?? (request.cardId ? [request.cardId] : []),
    actionId: request.workspaceAction ?? null,
    baseline: options.baseline ?? null,
    scopeChoice: options.scopeChoice ?? null,
  };
}

/** The tabs after a request opened; the shown owner is the tab's new current one. */
export function openInTabs(tabs: Tabs, owner: RequestOwner, options: OpenOptions = {}): Tabs {
  const mode = owner.request.mode;
  const tab = tabs[mode];
  const history = options.fromSelectionAction && tab.current ? [...tab.history, tab.current] : [];
  return { ...tabs, [mode]: { current: owner, history } };
}

/** Brings an earlier request of the tab back; the current one takes its place in the history. */
export function showFromHistory(tabs: Tabs, mode: AiMode, ownerId: string): Tabs {
  const tab = tabs[mode];
  const at = tab.history.findIndex((o) => o.id === ownerId);
  if (at === -1 || !tab.current) return tabs;
  const history = [...tab.history];
  const [chosen] = history.splice(at, 1, tab.current);
  return { ...tabs, [mode]: { current: chosen!, history } };
}

export const hasAnyRequest = (tabs: Tabs) => MODES.some((m) => tabs[m].current !== null);

/** The tab's requests in a stable order, so each keeps its mounted panel. */
export const ownersOf = (tab: TabState): RequestOwner[] =>
  [...tab.history, ...(tab.current ? [tab.current] : [])].sort((a, b) => (a.id < b.id ? -1 : 1));
