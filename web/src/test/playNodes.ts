// Play documents for the play tests, built node by node so each edge is plain to see.
import { analyzeNarrative, parseExpression, type Expression, type PlayChoice, type PlayDocument, type PlayNode, type StoryWarning, type Guard } from '../story';

export function node(id: string, extra: Partial<PlayNode> = {}): PlayNode {
  return {
    id,
    type: 'scene',
    route: 'main',
    terminal: false,
    layer: 'story',
    directives: [],
    content: [],
    choices: [],
    mutations: [],
    incoming: [],
    outgoing: [],
    source: { columnName: 'C', cardId: `card-${id}`, cardIndex: 0 },
    ...extra,
  };
}

export const go = (target: string, kind: PlayChoice['kind'] = 'continue'): PlayChoice => ({ text: target, target, kind, source: 'id' });

export function expr(text: string): Expression {
  const parsed = parseExpression(text);
  if (!parsed.ok) throw new Error(parsed.error);
  return parsed.expr;
}

export const guard = (text: string): Guard => ({ expr: expr(text), raw: text });

export function playDoc(nodes: PlayNode[], entryNodeId: string | null, warnings: StoryWarning[] = []): PlayDocument {
  const { doc } = analyzeNarrative([], 0, {});
  return { ...doc, nodes, warnings, story: { ...doc.story, entryNodeId } };
}

export const say = (text: string) => ({ type: 'narration' as const, text });
