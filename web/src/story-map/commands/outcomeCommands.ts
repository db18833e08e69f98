// Commands on a choice's outcomes and on the captions of connections.
import { writeChoiceTag, writeGitgraphTag, type CaptionSource } from '../../story';
import { resolveDestination } from './create';
import { STORY_MESSAGES as M } from './messages';
import { checkDestination, cycleCheck, ensureStoryId, makeChoice, newOutcomeKey } from './nodes';
import { firstLine, parseCaption, parseChoiceTag, storyIdsOf, writeCaption, type ChoiceTag } from './tags';
import type { StoryCommand } from './types';
import { findCard, refuse, type StoryWork } from './work';

type Of<T extends StoryCommand['type']> = Extract<StoryCommand, { type: T }>;

function targetCardOf(work: StoryWork, storyId: string): string | undefined {
  for (const board of work.state.boards) for (const column of board.columns) for (const card of column.items) {
    if (storyIdsOf(card).includes(storyId)) return card.id;
  }
  return work.snapshot.cardByNode.get(storyId);
}

function displayText(work: StoryWork, outcome: ChoiceTag): string {
  const target = targetCardOf(work, outcome.target);
  const line = target && findCard(work.state.boards, target) ? firstLine(work.card(target)) : null;
  return outcome.captionSource === 'title' && line !== null ? line : outcome.text;
}

function ownSource(work: StoryWork, outcome: ChoiceTag): CaptionSource | undefined {
  if (outcome.captionSource) return outcome.captionSource;
  const target = targetCardOf(work, outcome.target);
  if (!target || !findCard(work.state.boards, target)) return undefined;
  const wanted = outcome.text.trim();
  return work.card(target).text.split('\n').some((line) => line.trim() === wanted) ? 'title' : undefined;
}

export function addOutcome(work: StoryWork, c: Of<'addOutcome'>): void {
  if (c.text.trim() === '') refuse(M.blankOutcome);
  makeChoice(work, c.id);
  const destination = resolveDestination(work, c.destination, c.id);
  checkDestination(work, destination);
  cycleCheck(work, c.id, destination);
  const target = ensureStoryId(work, destination);
  work.editTags(c.id, (tags) => [...tags, writeChoiceTag(newOutcomeKey(), target, c.text, 'custom')]);
  work.link(c.id, destination);
  work.selectedId = c.id;
}

function theOutcome(work: StoryWork, id: string, key: string): { tag: string; outcome: ChoiceTag } {
  makeChoice(work, id);
  const found = work.card(id).tags.flatMap((tag) => {
    const outcome = parseChoiceTag(tag);
    return outcome && outcome.key === key ? [{ tag, outcome }] : [];
  });
  if (found.length !== 1) refuse(M.outcomeChanged);
  return found[0]!;
}

const isChoiceCaptionOf = (tag: string, key: string) => {
  const caption = parseCaption(tag);
  return caption !== null && caption.kind === 'choice' && caption.outcome === key;
};

export function removeOutcome(work: StoryWork, c: Of<'removeOutcome'>): void {
  const { tag } = theOutcome(work, c.id, c.key);
  work.editTags(c.id, (tags) => writeGitgraphTag(tags.filter((t) => t !== tag && !isChoiceCaptionOf(t, c.key)), 'branch', '', c.key));
}

export function updateOutcome(work: StoryWork, c: Of<'updateOutcome'>): void {
  const { tag, outcome } = theOutcome(work, c.id, c.key);
  const text = c.text ?? displayText(work, outcome);
  if (text.trim() === '') refuse(M.blankOutcome);
  const newCard = c.destination ? resolveDestination(work, c.destination, c.id) : c.targetId;
  let target = outcome.target;
  if (newCard !== undefined) {
    checkDestination(work, newCard);
    cycleCheck(work, c.id, newCard);
    target = ensureStoryId(work, newCard);
    work.link(c.id, newCard);
  }
  const changed = target !== outcome.target;
  const source = c.text !== undefined || changed ? 'custom' : ownSource(work, outcome);
  const written = writeChoiceTag(c.key, target, text, source);
  work.editTags(c.id, (tags) =>
    tags.map((t) => {
      if (t === tag) return written;
      const caption = parseCaption(t);
      return caption && isChoiceCaptionOf(t, c.key) ? writeCaption({ ...caption, target }) : t;
    }),
  );
}

export function setEdgeCaption(work: StoryWork, c: Of<'setEdgeCaption'>): void {
  const { edge } = c;
  const same = work.snapshot.analysis.edges.filter(
    (e) => e.source === edge.source && e.target === edge.target && e.kind === edge.kind && e.outcomeId === edge.outcomeId,
  );
  if (same.length !== 1) refuse(M.captionChanged);
  if (edge.outcomeId !== undefined) {
    const keys = work.card(edge.source).tags.filter((tag) => parseChoiceTag(tag)?.key === edge.outcomeId);
    if (keys.length !== 1) refuse(M.captionDuplicateKey);
  }
  const nodes = work.snapshot.analysis.graph.nodes;
  const unique = (cardId: string) => {
    const node = work.analysedNode(cardId);
    return node !== undefined && nodes.filter((n) => n.nodeId === node.nodeId).length === 1;
  };
  if (!unique(edge.source) || !unique(edge.target)) refuse(M.captionDuplicateIds);
  const text = c.text.replace(/\s+/g, ' ').trim();
  const node = work.analysedNode(edge.target)!;
  const target = text !== '' && !node.hasExplicitNodeId ? ensureStoryId(work, edge.target) : node.nodeId;
  const outcome = edge.outcomeId ?? '';
  work.editTags(edge.source, (tags) => {
    const kept = tags.filter((tag) => {
      const caption = parseCaption(tag);
      if (!caption || caption.kind !== edge.kind) return true;
      if (edge.outcomeId !== undefined) return caption.outcome !== edge.outcomeId;
      return !(caption.outcome === '' && (caption.target === target || caption.target === node.nodeId));
    });
    return text === '' ? kept : [...kept, writeCaption({ kind: edge.kind, target, outcome, text })];
  });
}
