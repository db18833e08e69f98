// Story nodes: the cards of a board that the structural tags make part of the
// story (either layer), their normalisation warnings, and the connections between
// the story-layer nodes.
import { isGroupCard, type Board, type Card } from '../document';
import { parsePlayTag } from './playTags';
import { isKnownStoryType, parseStructuralTag, type CaptionSource, type StructuralTag } from './structuralTags';
import { splitTag, tagText, unquotePiece } from './tagText';

export interface StoryOutcome {
  key: string;
  target: string;
  text: string;
  captionSource?: CaptionSource;
}

export type StoryLayer = 'story' | 'author-only';

export interface StoryNode {
  storyStart?: true;
  explicitFlow?: true;
  outcomes?: StoryOutcome[];
  boardName: string;
  cardId: string;
  nodeId: string;
  hasExplicitNodeId: boolean;
  route: string;
  layer: StoryLayer;
  type: string;
  fromNodeIds: string[];
  freeTags: string[];
  boardOrder: number;
  columnOrder: number;
  cardOrder: number;
  rawText: string;
  mergeTarget?: string;
  label?: string;
  cherryPickFrom?: string;
}

export type NormalizationCode =
  | 'group-stray-tags'
  | 'no-layer'
  | 'multi-layer'
  | 'multi-route'
  | 'duplicate-id'
  | 'unknown-type'
  | 'unresolved-from'
  | 'unresolved-cherry-pick'
  | 'cherry-pick-same-route'
  | 'cherry-pick-merge-conflict';

export interface NormalizationWarning {
  code: NormalizationCode;
  cardId: string;
  detail?: string;
}

export interface NormalizedStory {
  nodes: StoryNode[];
  warnings: NormalizationWarning[];
}

/** A missing-node finding of the connections, in the play document's warning shape. */
export interface LinkWarning {
  code: 'play-missing-node';
  severity: 'warning';
  message: string;
  nodeId: string;
  cardId: string;
}

export interface StoryLinks {
  incoming: Map<string, string[]>;
  outgoing: Map<string, string[]>;
  warnings: LinkWarning[];
}

const LAYER_ROUTE_TYPE = new Set(['layer', 'route', 'type']);
const STAGING = new Set(['scene', 'show', 'hide', 'clear', 'play', 'stop']);
const STRAY_KINDS = new Set(['id', 'from', 'label', 'merge', 'cherry-pick', 'choice', 'story-start', 'explicit-flow']);

function tagFamily(parsed: StructuralTag | null): string | null {
  if (!parsed) return null;
  if (parsed.kind === 'story' || parsed.kind === 'author-only') return 'layer';
  return parsed.kind;
}

function stagingKind(tag: string, namespace: string): string | null {
  const parsed = parsePlayTag(tag, namespace);
  return parsed?.kind === 'directive' ? parsed.directive.type : null;
}

/** Cards of a group take their group card's layer, route and type and its staging. */
export function inheritGroupTags(board: Board, namespace: string): Board {
  const groups = new Map<string, Card>();
  for (const column of board.columns) for (const card of column.items) if (isGroupCard(card)) groups.set(card.id, card);
  if (groups.size === 0) return board;
  let changed = false;
  const columns = board.columns.map((column) => {
    let columnChanged = false;
    const items = column.items.map((card) => {
      const group = card.groupId ? groups.get(card.groupId) : undefined;
      if (!group || group.tags.length === 0 || isGroupCard(card)) return card;
      const own = new Set(card.tags.map((tag) => tagFamily(parseStructuralTag(tag))).filter((f) => f !== null));
      const ownScene = card.tags.filter((tag) => stagingKind(tag, namespace) === 'scene');
      const inherited = group.tags.filter((tag) => {
        const family = tagFamily(parseStructuralTag(tag));
        if (family && LAYER_ROUTE_TYPE.has(family)) return !own.has(family);
        const staging = stagingKind(tag, namespace);
        if (!staging || !STAGING.has(staging)) return false;
        return !(staging === 'scene' && ownScene.length > 0);
      });
      if (inherited.length === 0) return card;
      const rest = card.tags.filter((tag) => !ownScene.includes(tag));
      columnChanged = true;
      return { ...card, tags: [...ownScene, ...inherited, ...rest] };
    });
    if (!columnChanged) return column;
    changed = true;
    return { ...column, items };
  });
  return changed ? { ...board, columns } : board;
}

function strayDetail(parsed: StructuralTag): string {
  if (parsed.kind === 'choice') return `choice/${parsed.value}`;
  return 'value' in parsed ? `${parsed.kind}/${parsed.value}` : parsed.kind;
}

export function normalizeStoryNodes(board: Board, options: { allowedCardIds?: ReadonlySet<string> } = {}): NormalizedStory {
  const nodes: StoryNode[] = [];
  const warnings: NormalizationWarning[] = [];
  const allowed = options.allowedCardIds;
  let boardOrder = 0;
  board.columns.forEach((column, columnOrder) => {
    column.items.forEach((card, cardOrder) => {
      if (allowed && !allowed.has(card.id)) return;
      const parsedTags = card.tags.map((tag) => ({ tag, parsed: parseStructuralTag(tag) }));
      if (isGroupCard(card)) {
        const stray = parsedTags.flatMap(({ parsed }) => (parsed && STRAY_KINDS.has(parsed.kind) ? [strayDetail(parsed)] : []));
        if (stray.length > 0) warnings.push({ code: 'group-stray-tags', cardId: card.id, detail: stray.join(', ') });
        return;
      }
      const order = boardOrder++;
      const structural = parsedTags.filter((t) => t.parsed !== null);
      if (structural.length === 0 || card.tags.some((tag) => tagText(tag) === 'type/standard')) return;
      let story = false;
      let authorOnly = false;
      const routes: string[] = [];
      const ids: string[] = [];
      const froms: string[] = [];
      let type: string | null = null;
      let unknownType: string | null = null;
      let merge: string | undefined;
      let label: string | undefined;
      let cherryPick: string | undefined;
      let start = false;
      let explicit = false;
      const outcomes: StoryOutcome[] = [];
      for (const { parsed } of structural) {
        switch (parsed!.kind) {
          case 'story': story = true; break;
          case 'author-only': authorOnly = true; break;
          case 'route': routes.push(parsed!.value); break;
          case 'id': ids.push(parsed!.value); break;
          case 'from': froms.push(parsed!.value); break;
          case 'type':
            if (isKnownStoryType(parsed!.value)) type = parsed!.value.toLowerCase();
            else unknownType = parsed!.value;
            break;
          case 'merge': merge = parsed!.value; break;
          case 'label': label = parsed!.value; break;
          case 'cherry-pick': cherryPick = parsed!.value; break;
          case 'story-start': start = true; break;
          case 'explicit-flow': explicit = true; break;
          case 'choice': {
            const { key, target, text, captionSource } = parsed!;
            outcomes.push(captionSource ? { key, target, text, captionSource } : { key, target, text });
            break;
          }
        }
      }
      if (!story && !authorOnly) {
        const placed = routes.length || ids.length || froms.length || type || merge || start || explicit || outcomes.length;
        if (placed) warnings.push({ code: 'no-layer', cardId: card.id });
        return;
      }
      if (story && authorOnly) warnings.push({ code: 'multi-layer', cardId: card.id });
      if (routes.length > 1) {
        warnings.push({ code: 'multi-route', cardId: card.id, detail: routes.join(', ') });
        return;
      }
      if (ids.length > 1) {
        warnings.push({ code: 'duplicate-id', cardId: card.id, detail: `multiple #id tags on one card: ${ids.join(', ')}` });
      }
      if (unknownType !== null) warnings.push({ code: 'unknown-type', cardId: card.id, detail: unknownType });
      const node: StoryNode = {
        ...(start ? { storyStart: true as const } : {}),
        ...(explicit ? { explicitFlow: true as const } : {}),
        ...(outcomes.length ? { outcomes } : {}),
        boardName: board.name,
        cardId: card.id,
        nodeId: ids[0] ?? `__c${card.id}`,
        hasExplicitNodeId: ids.length > 0,
        route: routes[0] ?? 'main',
        layer: authorOnly ? 'author-only' : 'story',
        type: type ?? 'scene',
        fromNodeIds: froms,
        freeTags: parsedTags.filter((t) => t.parsed === null).map((t) => t.tag),
        boardOrder: order,
        columnOrder,
        cardOrder,
        rawText: card.text,
        ...(merge !== undefined ? { mergeTarget: merge } : {}),
        ...(label !== undefined ? { label } : {}),
        ...(cherryPick !== undefined ? { cherryPickFrom: cherryPick } : {}),
      };
      nodes.push(node);
    });
  });

  const byId = new Map<string, StoryNode[]>();
  for (const node of nodes) byId.set(node.nodeId, [...(byId.get(node.nodeId) ?? []), node]);
  for (const [id, holders] of byId) {
    if (holders.length < 2) continue;
    for (const node of holders) {
      warnings.push({ code: 'duplicate-id', cardId: node.cardId, detail: `nodeId "${id}" assigned to ${holders.length} cards` });
    }
  }
  for (const node of nodes) {
    for (const from of node.fromNodeIds) {
      if (!byId.has(from)) warnings.push({ code: 'unresolved-from', cardId: node.cardId, detail: from });
    }
    if (node.cherryPickFrom === undefined) continue;
    const reuseAuto = node.freeTags.some((tag) => {
      const pieces = splitTag(tagText(tag)).pieces;
      return pieces.length === 3 && pieces.slice(0, 2).join('/').toLowerCase() === 'gitgraph/reuse' && unquotePiece(pieces[2]!) === 'auto';
    });
    const source = byId.get(node.cherryPickFrom)?.[0];
    if (!source) warnings.push({ code: 'unresolved-cherry-pick', cardId: node.cardId, detail: node.cherryPickFrom });
    else if (!reuseAuto && source.route === node.route) {
      warnings.push({ code: 'cherry-pick-same-route', cardId: node.cardId, detail: node.cherryPickFrom });
    }
    if (!reuseAuto && node.mergeTarget !== undefined) {
      warnings.push({ code: 'cherry-pick-merge-conflict', cardId: node.cardId, detail: node.cherryPickFrom });
    }
  }
  return { nodes, warnings };
}

/** Implicit succession along routes, explicit predecessors, outcomes and merges. */
export function linkStoryNodes(nodes: readonly StoryNode[]): StoryLinks {
  const ordered = [...nodes].sort((a, b) => a.boardOrder - b.boardOrder);
  const byId = new Map<string, StoryNode>();
  for (const node of ordered) if (!byId.has(node.nodeId)) byId.set(node.nodeId, node);
  const incoming = new Map<string, string[]>();
  const outgoing = new Map<string, string[]>();
  for (const node of ordered) {
    incoming.set(node.nodeId, []);
    outgoing.set(node.nodeId, []);
  }
  const warnings: LinkWarning[] = [];
  const seen = new Set<string>();
  const addEdge = (from: string, to: string) => {
    const key = `${from}\u0000${to}`;
    if (seen.has(key)) return;
    seen.add(key);
    outgoing.get(from)!.push(to);
    incoming.get(to)!.push(from);
  };
  const warn = (node: StoryNode, message: string) =>
    warnings.push({ code: 'play-missing-node', severity: 'warning', message, nodeId: node.nodeId, cardId: node.cardId });

  const predecessor = new Map<StoryNode, StoryNode>();
  const lastOnRoute = new Map<string, StoryNode>();
  for (const node of ordered) {
    if (node.explicitFlow) continue;
    const previous = lastOnRoute.get(node.route);
    if (previous) predecessor.set(node, previous);
    lastOnRoute.set(node.route, node);
  }
  const outcomeTargets = new Set(ordered.flatMap((node) => (node.outcomes ?? []).map((o) => o.target)));

  for (const node of ordered) {
    if (node.fromNodeIds.length > 0) {
      for (const from of node.fromNodeIds) {
        if (byId.has(from)) addEdge(from, node.nodeId);
        else warn(node, `Node "${node.nodeId}" references unknown predecessor "${from}"`);
      }
    } else if (!node.explicitFlow && !outcomeTargets.has(node.nodeId)) {
      const previous = predecessor.get(node);
      if (previous) addEdge(previous.nodeId, node.nodeId);
    }
  }
  for (const node of ordered) {
    for (const outcome of node.outcomes ?? []) {
      if (byId.has(outcome.target)) addEdge(node.nodeId, outcome.target);
      else warn(node, `Outcome "${outcome.text}" points to missing scene "${outcome.target}".`);
    }
  }
  for (const node of ordered) {
    if (node.mergeTarget === undefined) continue;
    const route = ordered.filter((other) => other.route === node.mergeTarget);
    if (route.length === 0) {
      warn(node, `Node "${node.nodeId}" merges into unknown route "${node.mergeTarget}"`);
      continue;
    }
    const next = route.find((other) => other.boardOrder > node.boardOrder);
    if (next) addEdge(node.nodeId, next.nodeId);
    else warn(node, `Node "${node.nodeId}" merges into route "${node.mergeTarget}" but no node follows it`);
  }
  return { incoming, outgoing, warnings };
}
