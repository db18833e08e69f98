// The edges the story map draws between cards, with their labels and the writer's
// caption overrides.
import type { Board } from '../document';
import { renderRenpyExpression } from './expressions';
import type { PlayDocument, PlayNode, StoryEdge } from './playDocument';
import type { StoryNode } from './storyNodes';
import { splitTag, tagText, unquotePiece } from './tagText';

type EdgeKind = StoryEdge['kind'];

interface Caption {
  kind: string;
  target: string;
  outcome: string;
  text: string;
}

function captionsOf(boards: readonly Board[]): Map<string, Caption[]> {
  const out = new Map<string, Caption[]>();
  for (const board of boards) for (const column of board.columns) for (const card of column.items) {
    for (const tag of card.tags) {
      const text = tagText(tag);
      if (!text.toLowerCase().startsWith('map/caption/')) continue;
      const { pieces, openQuote } = splitTag(text);
      if (openQuote || pieces.length !== 6) continue;
      const [, , kind, target, outcome, caption] = pieces.map((piece) => unquotePiece(piece)) as string[];
      if (!['from', 'choice', 'merge', 'loop'].includes(kind!.toLowerCase())) continue;
      const list = out.get(card.id) ?? [];
      list.push({ kind: kind!.toLowerCase(), target: target!, outcome: outcome!, text: caption! });
      out.set(card.id, list);
    }
  }
  return out;
}

/** The condition part of each choice of a node that is not a choice node. */
function branchConditions(node: PlayNode, guardOf: (id: string) => string | null): string[] {
  let guardedSeen = false;
  let unguardedAfter = false;
  return node.choices.map((choice) => {
    if (unguardedAfter) return 'unreachable';
    const guard = guardOf(choice.target);
    if (guard !== null) {
      const part = guardedSeen ? `else if ${guard}` : `if ${guard}`;
      guardedSeen = true;
      return part;
    }
    if (guardedSeen) {
      unguardedAfter = true;
      return 'else';
    }
    unguardedAfter = true;
    return '';
  });
}

export function buildStoryEdges(doc: PlayDocument, nodes: readonly StoryNode[], boards: readonly Board[]): StoryEdge[] {
  const playById = new Map<string, PlayNode>();
  for (const node of doc.nodes) if (!playById.has(node.id)) playById.set(node.id, node);
  const storyById = new Map<string, StoryNode>();
  for (const node of nodes) if (node.layer === 'story' && !storyById.has(node.nodeId)) storyById.set(node.nodeId, node);
  const guardOf = (id: string) => {
    const guard = playById.get(id)?.guard;
    return guard ? renderRenpyExpression(guard.expr) : null;
  };
  const captions = captionsOf(boards);
  const edges: StoryEdge[] = [];

  const finish = (edge: StoryEdge, sourceNode: PlayNode, targetId: string, outcome: string) => {
    const caption = captions
      .get(sourceNode.source.cardId)
      ?.find((c) => c.kind === edge.kind && c.target === targetId && c.outcome === outcome);
    if (caption) {
      edge.automaticLabel = edge.label;
      edge.customCaption = caption.text;
      edge.label = caption.text;
    }
    edges.push(edge);
  };

  for (const node of doc.nodes) {
    const story = storyById.get(node.id);
    const effects = node.mutations.map((m) => `set ${m.name} ${m.op} ${renderRenpyExpression(m.expr)}`);
    const loopText = node.loop ? renderRenpyExpression(node.loop.expr) : null;
    const conditions = node.type === 'choice' ? [] : branchConditions(node, guardOf);
    node.choices.forEach((choice, index) => {
      const target = playById.get(choice.target);
      if (!target) return;
      const targetStory = storyById.get(choice.target);
      const named = targetStory?.fromNodeIds.includes(node.id) ?? false;
      const merges = story?.mergeTarget !== undefined;
      if (!named && node.type !== 'choice' && !merges) return;
      const kind: EdgeKind = node.type === 'choice' ? 'choice' : merges ? 'merge' : 'from';
      const parts = [...effects];
      if (loopText !== null) parts.push(`exit while ${loopText}`);
      if (node.type === 'choice') {
        const guard = guardOf(choice.target);
        if (guard !== null) parts.push(`if ${guard}`);
      } else if (conditions[index]) {
        parts.push(conditions[index]!);
      }
      const joined = parts.join('; ');
      const label = kind === 'choice' ? (joined ? `${choice.text} [${joined}]`.trim() : choice.text) : joined || kind;
      const edge: StoryEdge = {
        id: choice.id !== undefined ? `${node.source.cardId}:outcome:${choice.id}` : `${node.source.cardId}:${target.source.cardId}`,
        source: node.source.cardId,
        target: target.source.cardId,
        ...(choice.id !== undefined ? { outcomeId: choice.id } : {}),
        label,
        kind,
        removable: named || choice.id !== undefined,
      };
      finish(edge, node, choice.target, kind === 'choice' ? (choice.id ?? '') : '');
    });
    if (node.loop) {
      const target = playById.get(node.loop.target);
      if (target) {
        const parts = [...effects, `while ${loopText}`];
        finish(
          {
            id: `${node.source.cardId}:${target.source.cardId}:loop`,
            source: node.source.cardId,
            target: target.source.cardId,
            label: parts.join('; '),
            kind: 'loop',
            removable: false,
          },
          node,
          node.loop.target,
          '',
        );
      }
    }
  }
  return edges;
}
