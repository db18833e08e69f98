// The document window's playthrough: every board analysed into one play document, with
// includes resolved, the cards' source for the play editor, and the chosen start.
import { resolveExternalIncludes, type IncludeResolutionError } from '../../cross-file/includes';
import type { Board, Card } from '../../document';
import { handlePath } from '../../document-handle/handles';
import type { DocumentWindowState } from '../../document-state/state';
import { analyzeNarrative } from '../../story/narrative';
import type { PlayDocument } from '../../story/playDocument';
import type { StoryTranslation } from '../../story/translation';
import { buildNodeAuthoring, type AuthoredNode } from '../editor/authoring';
import type { PlayPayload } from '../shell/playPayload';

export type PlayFromMode = 'beginning' | 'selected';
export const PLAY_FROM_MODE_KEY = 'kanban.playFromMode';
export const DOCUMENT_PLAYTHROUGH = 'Document Playthrough';

export function readPlayFromMode(): PlayFromMode {
  try {
    return localStorage.getItem(PLAY_FROM_MODE_KEY) === 'beginning' ? 'beginning' : 'selected';
  } catch {
    return 'selected';
  }
}

export function writePlayFromMode(mode: PlayFromMode): void {
  try {
    localStorage.setItem(PLAY_FROM_MODE_KEY, mode);
  } catch {
    // holds for this window
  }
}

export interface PlayFocus {
  boardId: string | null;
  columnId: string | null;
  itemId: string | null;
}

export type PlaythroughState = Pick<
  DocumentWindowState,
  'boards' | 'activeBoard' | 'settings' | 'documentHandle' | 'readOnly' | 'theme' | 'appViewScale' | 'storyTranslation' | 'focusedColumnIndex' | 'focusedItemIndex'
>;

export function currentFocus(state: PlaythroughState): PlayFocus {
  const board = state.boards[state.activeBoard];
  const column = board?.columns[state.focusedColumnIndex];
  const item = state.focusedItemIndex !== null ? column?.items[state.focusedItemIndex] : undefined;
  return { boardId: board?.id ?? null, columnId: column?.id ?? null, itemId: item?.id ?? null };
}

/** A failure to build, with the text the writer sees. */
export class PlaythroughError extends Error {
  constructor(message: string, readonly include?: IncludeResolutionError) {
    super(message);
    this.name = 'PlaythroughError';
  }
}

export interface PlaythroughDeps {
  readBoards: (path: string) => Promise<readonly Board[]>;
  appVersion: string;
  warn?: (message: string) => void;
}

type SourcedBoard = Board & { sourceDocumentPath?: string };

function cardsById(boards: readonly SourcedBoard[]): Map<string, Card> {
  const out = new Map<string, Card>();
  for (const board of boards) for (const column of board.columns) for (const card of column.items) {
    const key = `${board.sourceDocumentPath ?? ''}\0${card.id}`;
    if (!out.has(key)) out.set(key, card);
  }
  return out;
}

function translationOf(state: PlaythroughState): StoryTranslation | undefined {
  const doc = state.storyTranslation.doc as { cards?: unknown } | null;
  if (state.storyTranslation.language === null || !doc || typeof doc !== 'object' || !doc.cards || typeof doc.cards !== 'object') return undefined;
  return doc as StoryTranslation;
}

function focusedEntry(doc: PlayDocument, boards: readonly SourcedBoard[], focus: PlayFocus): string | null {
  const board = boards.find((b) => b.id === focus.boardId);
  const column = board?.columns.find((c) => c.id === focus.columnId);
  if (!board || !column) return null;
  const nodeOf = (cardId: string) => doc.nodes.find((n) => n.source.cardId === cardId && n.source.boardId === board.id);
  if (focus.itemId) {
    const own = nodeOf(focus.itemId);
    if (own) return own.id;
  }
  for (const card of column.items) {
    const node = nodeOf(card.id);
    if (node) return node.id;
  }
  return null;
}

export async function buildPlaythrough(state: PlaythroughState, mode: PlayFromMode, focus: PlayFocus | null, deps: PlaythroughDeps): Promise<PlayPayload | null> {
  if (state.boards.length === 0) return null;
  const documentPath = handlePath(state.documentHandle) || null;
  const resolved = await resolveExternalIncludes({ documentPath, boards: state.boards }, deps.readBoards);
  if (!resolved.ok) throw new PlaythroughError(resolved.error.message, resolved.error);
  for (const d of resolved.diagnostics) (deps.warn ?? console.warn)(d.message);
  const boards: SourcedBoard[] = resolved.boards.map(({ board, sourceDocumentPath }) => ({ ...board, sourceDocumentPath }));

  const focusBoard = focus ? state.boards.find((b) => b.id === focus.boardId) : undefined;
  const focusColumn = focus ? focusBoard?.columns.find((c) => c.id === focus.columnId) : undefined;
  // A start in a column kept out of play falls back to the story's usual entry.
  const excluded = focusBoard?.settings.playIncluded === false || focusColumn?.play === false;
  const selected = mode === 'selected' && focus !== null && !excluded;
  const activeId = selected && focus.boardId ? focus.boardId : state.boards[state.activeBoard]?.id;
  const activeIndex = Math.max(0, boards.findIndex((b) => b.id === activeId));
  const translation = translationOf(state);
  const { settings } = state;
  const { doc } = analyzeNarrative(
    boards,
    activeIndex,
    { playMode: settings.playMode, cardSyntax: settings.cardSyntax, storyCues: settings.storyCues, storyCuePreferences: settings.storyCuePreferences },
    {
      scope: 'play',
      ...(documentPath ? { documentPath } : {}),
      appVersion: deps.appVersion,
      ...(translation ? { translation } : {}),
      ...(selected && focus.itemId ? { selectedCardIds: new Set([focus.itemId]) } : {}),
    },
  );
  const boardNames = [...new Set(doc.nodes.map((n) => n.source.boardName ?? ''))];
  const boardName = boardNames.length === 1 ? boardNames[0]! : DOCUMENT_PLAYTHROUGH;
  doc.story.title = boardNames.length === 1 ? boardName : DOCUMENT_PLAYTHROUGH;

  const cards = cardsById(boards);
  const namespace = settings.playMode.namespace;
  doc.nodes = doc.nodes.map((node): AuthoredNode => {
    const card = cards.get(`${node.source.documentPath ?? documentPath ?? ''}\0${node.source.cardId}`) ?? cards.get(`\0${node.source.cardId}`);
    return card ? { ...node, authoring: buildNodeAuthoring(node, card, { namespace }) } : node;
  });

  if (selected) {
    const entry = focusedEntry(doc, boards, focus);
    if (entry && entry !== doc.story.entryNodeId) doc.story.entryNodeId = entry;
  }

  return {
    document: doc,
    documentPath,
    boardName,
    theme: state.theme,
    appVersion: deps.appVersion,
    commentsEditable: !state.readOnly,
    uiScale: state.appViewScale,
    languages: {
      selected: state.storyTranslation.language,
      source: settings.documentTranslation.sourceLanguage || null,
      targets: settings.documentTranslation.targetLanguages,
    },
  };
}
