// The working copy a story command runs on: the state after each applied action, the
// actions so far, and the analysis of the state the command started from.
import { DEFAULT_PLAY_NAMESPACE, type Board, type Card, type Column } from '../../document';
import type { MapAction } from '../../editing';
import {
  analyzeNarrative,
  linkStoryNodes,
  normalizeStoryNodes,
  type NarrativeAnalysis,
  type PlayNode,
  type StoryNode,
} from '../../story';
import { anyBoardPlayFlag, buildPlayBoard } from '../../story/playBoard';
import { cachedNarrativeAnalysis } from './analysisCache';
import { STORY_MESSAGES as M } from './messages';
import { storyIdsOf } from './tags';
import type { StoryCommandWarning, StoryEngineState, StoryReducer } from './types';

export class StoryCommandError extends Error {}

export const refuse = (message: string): never => {
  throw new StoryCommandError(message);
};

export interface CardPlace {
  card: Card;
  board: Board;
  column: Column;
  boardIndex: number;
  columnIndex: number;
  itemIndex: number;
}

export interface Snapshot {
  analysis: NarrativeAnalysis;
  nodeByCard: Map<string, StoryNode>;
  cardByNode: Map<string, string>;
  incoming: Map<string, string[]>;
  outgoing: Map<string, string[]>;
  playNodes: Map<string, PlayNode>;
}

export type AnalysisScope = 'map' | 'play';

export function documentPath(state: StoryEngineState): string | null {
  const handle = state.documentHandle;
  if (!handle) return null;
  return handle.kind === 'path' ? handle.path : handle.lastKnownPath;
}

/** Boards of an included document are read, never written. */
export function isIncludedBoard(state: StoryEngineState, board: Board): boolean {
  const source = (board as Board & { sourceDocumentPath?: string | null }).sourceDocumentPath;
  return typeof source === 'string' && source !== '' && source !== documentPath(state);
}

export function namespaceOf(state: StoryEngineState): string {
  return state.settings.playMode?.namespace || DEFAULT_PLAY_NAMESPACE;
}

function analysisSettings(state: StoryEngineState) {
  const { playMode, cardSyntax, storyCues, storyCuePreferences } = state.settings;
  return { playMode, cardSyntax, storyCues, storyCuePreferences };
}

export function analyse(state: StoryEngineState, scope: AnalysisScope): Snapshot {
  const cached = cachedNarrativeAnalysis(state, scope);
  const analysis =
    cached ??
    analyzeNarrative(state.boards, state.activeBoard, analysisSettings(state), {
      scope,
      ...(documentPath(state) !== null ? { documentPath: documentPath(state)! } : {}),
    });
  const nodeByCard = new Map<string, StoryNode>();
  const cardByNode = new Map<string, string>();
  for (const node of analysis.graph.nodes) {
    if (!nodeByCard.has(node.cardId)) nodeByCard.set(node.cardId, node);
    if (!cardByNode.has(node.nodeId)) cardByNode.set(node.nodeId, node.cardId);
  }
  const links = linkStoryNodes(analysis.graph.nodes);
  const playNodes = new Map(analysis.doc.nodes.map((node) => [node.id, node]));
  return { analysis, nodeByCard, cardByNode, incoming: links.incoming, outgoing: links.outgoing, playNodes };
}

/** The story layer of a state as it stands now, with its links. */
export function renormalise(state: StoryEngineState, scope: AnalysisScope) {
  const boards =
    scope === 'map' && !anyBoardPlayFlag(state.boards)
      ? state.boards.map((board) => ({ ...board, settings: { ...board.settings, playIncluded: true } }))
      : state.boards;
  const built = buildPlayBoard(boards, state.activeBoard, { namespace: namespaceOf(state), cardSyntax: state.settings.cardSyntax ?? 'markdown' });
  const normalized = normalizeStoryNodes(built.board, { allowedCardIds: built.allowed });
  const nodes = normalized.nodes.filter((node) => node.layer === 'story');
  const nodeOfCard = new Map<string, string>();
  for (const node of nodes) if (!nodeOfCard.has(node.cardId)) nodeOfCard.set(node.cardId, node.nodeId);
  return { nodes, nodeOfCard, links: linkStoryNodes(nodes) };
}

export function findCard(boards: readonly Board[], id: string): Omit<CardPlace, 'board' | 'column'> & { board: Board; column: Column } | null {
  for (let b = 0; b < boards.length; b++) {
    const board = boards[b]!;
    for (let c = 0; c < board.columns.length; c++) {
      const column = board.columns[c]!;
      const i = column.items.findIndex((item) => item.id === id);
      if (i !== -1) return { card: column.items[i]!, board, column, boardIndex: b, columnIndex: c, itemIndex: i };
    }
  }
  return null;
}

function warningKey(w: StoryCommandWarning): string {
  return JSON.stringify([w.message, w.details ?? null, w.cards ?? null, w.hint ?? null]);
}

export class StoryWork<S extends StoryEngineState = StoryEngineState> {
  state: S;
  readonly actions: MapAction[] = [];
  readonly createdIds: string[] = [];
  readonly affected = new Set<string>();
  readonly warnings: StoryCommandWarning[] = [];
  selectedId: string | undefined;
  /** Cards made story nodes during this command: their links are written once. */
  readonly madeNodes = new Set<string>();
  readonly namespace: string;

  constructor(
    initial: S,
    private readonly reducer: StoryReducer<S>,
    readonly snapshot: Snapshot,
    readonly scope: AnalysisScope,
  ) {
    this.state = initial;
    this.namespace = namespaceOf(initial);
  }

  apply(action: MapAction): void {
    this.lastEdit = null;
    const before = this.state;
    this.state = this.reducer({ ...this.state, undoStack: [] }, action);
    this.actions.push(action);
    this.carryIdIndex(before, action);
  }

  /** Keeps the story-id index valid across one action instead of rebuilding it. */
  private carryIdIndex(before: S, action: MapAction): void {
    const index = this.idIndex;
    if (!index || index.boards !== before.boards) return;
    const holders = index.holders;
    const drop = (cardId: string, ids: Iterable<string>) => {
      for (const id of ids) {
        const left = (holders.get(id) ?? []).filter((h) => h !== cardId);
        if (left.length > 0) holders.set(id, left);
        else holders.delete(id);
      }
    };
    const add = (cardId: string, ids: Iterable<string>) => {
      for (const id of ids) holders.set(id, [...(holders.get(id) ?? []), cardId]);
    };
    if (action.type === 'EDIT_ITEM') {
      const old = before.boards[action.boardIndex]?.columns[action.columnIndex]?.items[action.itemIndex];
      const next = this.state.boards[action.boardIndex]?.columns[action.columnIndex]?.items[action.itemIndex];
      if (!old || !next || old.id !== next.id) return void (this.idIndex = null);
      drop(old.id, new Set(storyIdsOf(old)));
      add(next.id, new Set(storyIdsOf(next)));
    } else if (action.type === 'INSERT_ITEM') {
      add(action.item.id, new Set(storyIdsOf(action.item)));
    } else if (action.type !== 'ADD_COLUMN' && action.type !== 'UPDATE_BOARD_SETTINGS' && action.type !== 'UPDATE_SETTINGS') {
      return void (this.idIndex = null);
    }
    index.boards = this.state.boards;
  }

  warn(warning: StoryCommandWarning): void {
    const key = warningKey(warning);
    if (!this.warnings.some((w) => warningKey(w) === key)) this.warnings.push(warning);
  }

  locate(id: string): CardPlace {
    const found = findCard(this.state.boards, id) ?? refuse(M.cardMissing);
    if (isIncludedBoard(this.state, found.board)) refuse(M.includedCard);
    return found;
  }

  card(id: string): Card {
    return this.locate(id).card;
  }

  /** The state before the last action, when that action edited this card. */
  private lastEdit: { cardId: string; before: S } | null = null;

  editCard(id: string, patch: Partial<Card>): void {
    const place = this.locate(id);
    const { id: _id, ...rest } = { ...place.card, ...patch };
    const position = { boardIndex: place.boardIndex, columnIndex: place.columnIndex, itemIndex: place.itemIndex };
    this.affected.add(id);
    // Edits of one card in a row become one action: the document then refreshes once.
    if (this.lastEdit?.cardId === id) {
      const last = this.actions[this.actions.length - 1];
      if (last?.type === 'EDIT_ITEM' && last.boardIndex === position.boardIndex && last.columnIndex === position.columnIndex && last.itemIndex === position.itemIndex) {
        const before = this.lastEdit.before;
        this.actions.pop();
        this.state = before;
        this.apply({ type: 'EDIT_ITEM', ...position, item: rest });
        this.lastEdit = { cardId: id, before };
        return;
      }
    }
    const before = this.state;
    this.apply({ type: 'EDIT_ITEM', ...position, item: rest });
    this.lastEdit = { cardId: id, before };
  }

  editTags(id: string, change: (tags: readonly string[]) => string[]): void {
    const card = this.card(id);
    const next = change(card.tags);
    if (next.length === card.tags.length && next.every((tag, i) => tag === card.tags[i])) return;
    this.editCard(id, { tags: next });
  }

  /** Every card of the writable boards. */
  writableCards(): Card[] {
    return this.state.boards
      .filter((board) => !isIncludedBoard(this.state, board))
      .flatMap((board) => board.columns.flatMap((column) => column.items));
  }

  private links: Map<string, Set<string>> | null = null;

  /** The story's links between cards: the analysed ones with this command's changes. */
  cardLinks(): Map<string, Set<string>> {
    if (this.links) return this.links;
    const links = new Map<string, Set<string>>();
    for (const [node, targets] of this.snapshot.outgoing) {
      const from = this.snapshot.cardByNode.get(node);
      if (from === undefined) continue;
      const set = links.get(from) ?? new Set<string>();
      for (const target of targets) {
        const to = this.snapshot.cardByNode.get(target);
        if (to !== undefined) set.add(to);
      }
      links.set(from, set);
    }
    this.links = links;
    return links;
  }

  link(from: string, to: string): void {
    const links = this.cardLinks();
    links.set(from, (links.get(from) ?? new Set()).add(to));
  }

  unlink(from: string, to: string): void {
    this.cardLinks().get(from)?.delete(to);
  }

  private idIndex: { boards: Board[]; holders: Map<string, string[]> } | null = null;

  /** The cards carrying each story id, rebuilt only after the boards changed. */
  idHolders(): Map<string, string[]> {
    if (this.idIndex?.boards === this.state.boards) return this.idIndex.holders;
    const holders = new Map<string, string[]>();
    for (const b of this.state.boards) for (const c of b.columns) for (const card of c.items) {
      for (const id of new Set(storyIdsOf(card))) holders.set(id, [...(holders.get(id) ?? []), card.id]);
    }
    this.idIndex = { boards: this.state.boards, holders };
    return holders;
  }

  cardCarriesId(storyId: string): boolean {
    return this.idHolders().has(storyId);
  }

  /** A card id that no card of the document has. */
  freshCardId(): string {
    const taken = new Set(this.state.boards.flatMap((b) => b.columns.flatMap((c) => c.items.map((card) => card.id))));
    let id = crypto.randomUUID();
    while (taken.has(id)) id = crypto.randomUUID();
    return id;
  }

  freshStoryId(): string {
    let id = `scene_${crypto.randomUUID().slice(0, 8)}`;
    while (this.cardCarriesId(id)) id = `scene_${crypto.randomUUID().slice(0, 8)}`;
    return id;
  }

  analysedNode(cardId: string): StoryNode | undefined {
    return this.snapshot.nodeByCard.get(cardId);
  }

  analysedPlayNode(cardId: string): PlayNode | undefined {
    const node = this.analysedNode(cardId);
    return node ? this.snapshot.playNodes.get(node.nodeId) : undefined;
  }

  analysedType(cardId: string): string | undefined {
    return this.analysedPlayNode(cardId)?.type ?? this.analysedNode(cardId)?.type;
  }

  result() {
    return {
      state: this.state,
      actions: this.actions,
      createdIds: this.createdIds,
      affectedIds: [...this.affected],
      warnings: this.warnings,
      ...(this.selectedId !== undefined ? { selectedId: this.selectedId } : {}),
    };
  }
}
