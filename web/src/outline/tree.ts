// The outline's tree of the document: boards, columns, card groups, cards and, inside Markdown
// cards, their headings and story groups; built in passes that stop when their time is up.
import { resolveCardSyntax, type Board, type DocumentSettings } from '../document';
import type { OutlineEntry } from '../editing';
import type { CardSection } from '../editing/sections';
import { sectionsKnown, sectionsOf } from './headingCache';
import { cardLabel, cleanMarkdown, headingText } from './labels';

export type OutlineKind = 'board' | 'column' | 'group' | 'card' | 'heading' | 'storyGroup';

export interface OutlineNode {
  key: string;
  kind: OutlineKind;
  label: string;
  children: OutlineNode[];
  boardId: string;
  columnId?: string;
  itemId?: string;
  archive?: boolean;
  level?: number;
  start?: number;
  raw?: string;
  sectionKey?: string;
  pending?: boolean;
}

export interface OutlineIndex {
  byKey: Map<string, OutlineNode>;
  parent: Map<string, string>;
  byItem: Map<string, OutlineNode[]>;
  containers: Map<string, OutlineNode>;
}

export interface OutlineTree {
  roots: OutlineNode[];
  index: OutlineIndex;
  pending: number;
  markdownCards: number;
}

export type OutlineScope = 'all' | 'active' | 'visible';

export interface BuildInput {
  boards: readonly Board[];
  settings: DocumentSettings;
  scope: OutlineScope;
  activeBoardId: string | null;
  visibleBoardIds?: readonly string[];
  /** List cards without headings. */
  cardEntries: boolean;
  budgetMs?: number;
  now?: () => number;
}

export const BUDGET_MS = 24;

function inScope(board: Board, input: BuildInput): boolean {
  if (input.scope === 'all') return true;
  if (input.scope === 'visible' && input.visibleBoardIds && input.visibleBoardIds.length > 0) return input.visibleBoardIds.includes(board.id);
  return board.id === input.activeBoardId;
}

function sectionNodes(itemId: string, boardId: string, columnId: string, sections: readonly CardSection[]): OutlineNode[] {
  const roots: OutlineNode[] = [];
  const stack: Array<{ node: OutlineNode; section: CardSection }> = [];
  for (const section of sections) {
    const node: OutlineNode = {
      key: `h:${itemId}:${section.key}`,
      kind: section.kind === 'storyGroup' ? 'storyGroup' : 'heading',
      label: section.kind === 'storyGroup' ? cleanMarkdown(section.title) : cleanMarkdown(headingText(section.raw)),
      children: [],
      boardId,
      columnId,
      itemId,
      level: section.kind === 'heading' ? section.level : undefined,
      start: section.start,
      raw: section.raw,
      sectionKey: section.key,
    };
    while (stack.length > 0) {
      const top = stack[stack.length - 1]!.section;
      const inside = section.startLine < top.endLine && (top.kind === 'storyGroup' || section.kind === 'storyGroup' || section.level > top.level);
      if (inside) break;
      stack.pop();
    }
    (stack.length > 0 ? stack[stack.length - 1]!.node.children : roots).push(node);
    stack.push({ node, section });
  }
  return roots;
}

export function buildOutlineTree(input: BuildInput): OutlineTree {
  const now = input.now ?? (() => performance.now());
  const deadline = now() + (input.budgetMs ?? BUDGET_MS);
  const index: OutlineIndex = { byKey: new Map(), parent: new Map(), byItem: new Map(), containers: new Map() };
  let pending = 0;
  let markdownCards = 0;
  const add = (node: OutlineNode, parent: OutlineNode | null) => {
    index.byKey.set(node.key, node);
    if (parent) {
      index.parent.set(node.key, parent.key);
      parent.children.push(node);
    }
    if (node.itemId && node.kind !== 'group') {
      const list = index.byItem.get(node.itemId);
      if (list) list.push(node);
      else index.byItem.set(node.itemId, [node]);
    }
  };
  const addSections = (nodes: OutlineNode[], parent: OutlineNode) => {
    for (const n of nodes) {
      add(n, parent);
      const kids = n.children;
      n.children = [];
      addSections(kids, n);
    }
  };
  const roots: OutlineNode[] = [];
  for (const board of input.boards) {
    if (!inScope(board, input)) continue;
    const boardNode: OutlineNode = { key: `b:${board.id}`, kind: 'board', label: board.name.trim(), children: [], boardId: board.id };
    add(boardNode, null);
    index.containers.set(board.id, boardNode);
    roots.push(boardNode);
    for (const column of board.columns) {
      const columnNode: OutlineNode = { key: `k:${column.id}`, kind: 'column', label: column.name.trim(), children: [], boardId: board.id, columnId: column.id, archive: column.isArchive };
      add(columnNode, boardNode);
      index.containers.set(column.id, columnNode);
      let group: OutlineNode | null = null;
      for (const card of column.items) {
        const base = { boardId: board.id, columnId: column.id, itemId: card.id };
        if (card.kind === 'group') {
          group = { key: `g:${card.id}`, kind: 'group', label: cardLabel(card), children: [], ...base };
          add(group, columnNode);
          index.containers.set(card.id, group);
          continue;
        }
        const parent = group && card.groupId === group.itemId ? group : columnNode;
        if (parent === columnNode) group = null;
        const markdown = resolveCardSyntax(card, column, board, input.settings) === 'markdown';
        let sections: CardSection[] = [];
        let isPending = false;
        if (markdown) {
          markdownCards++;
          if (sectionsKnown(card) || now() < deadline) sections = sectionsOf(card);
          else isPending = true;
        }
        if (isPending) pending++;
        if (!input.cardEntries && !isPending && sections.length === 0) continue;
        const cardNode: OutlineNode = { key: `c:${card.id}`, kind: 'card', label: cardLabel(card), children: [], ...base, start: 0, raw: '', pending: isPending || undefined };
        add(cardNode, parent);
        addSections(sectionNodes(card.id, board.id, column.id, sections), cardNode);
      }
    }
  }
  return { roots, index, pending, markdownCards };
}

/** The entry the document reducer understands for an outline node. */
export function entryOf(node: OutlineNode): OutlineEntry {
  return { kind: node.kind, boardId: node.boardId, columnId: node.columnId, itemId: node.itemId, start: node.start, raw: node.raw, sectionKey: node.sectionKey };
}
