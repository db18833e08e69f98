// Commands that set a card's type, the story start, its play flag and its route.
import { isGroupCard } from '../../document';
import { quoteStoryValue, tagText } from '../../story';
import { STORY_MESSAGES as M } from './messages';
import { makeChoice, makeStoryNode } from './nodes';
import { outcomesOf, setKind, typeTagOf } from './tags';
import type { StoryCommand } from './types';
import { refuse, renormalise, type StoryWork } from './work';

type Of<T extends StoryCommand['type']> = Extract<StoryCommand, { type: T }>;

const isStartTag = (tag: string) => tagText(tag).toLowerCase() === 'story/start';
const startToScene = (tags: readonly string[]) => (tags.some((tag) => tagText(tag).toLowerCase() === 'type/start') ? setKind(tags, ['type'], 'type/scene') : [...tags]);

export function setType(work: StoryWork, c: Of<'setType'>): void {
  const value = c.value.trim().toLowerCase();
  const card = work.card(c.id);
  if (value === 'standard') {
    if (isGroupCard(card)) refuse(M.cardNeeded);
    work.editTags(c.id, (tags) => [...setKind(tags, ['story', 'author-only', 'type', 'story-start'], null), 'type/standard']);
    return;
  }
  const ending = work.analysedType(c.id) === 'ending' || typeTagOf(card) === 'ending';
  if (value === 'scene' && ending) {
    work.editTags(c.id, (tags) => setKind(tags, ['type'], 'type/scene'));
    return;
  }
  const node = work.analysedNode(c.id);
  const hasOutcomes = (node?.outcomes?.length ?? 0) > 0 || outcomesOf(card).length > 0;
  if (value !== 'choice' && hasOutcomes) refuse(M.outcomesFirst);
  if (value === 'ending' && node && (work.snapshot.outgoing.get(node.nodeId) ?? []).length > 0) refuse(M.endingWithNext);
  if (value === 'choice') makeChoice(work, c.id);
  else makeStoryNode(work, c.id, value);
  if (value === 'ending' && !node) {
    const { nodeOfCard, links } = renormalise(work.state, work.scope);
    const id = nodeOfCard.get(c.id);
    if (id !== undefined && (links.outgoing.get(id) ?? []).length > 0) refuse(M.endingWithNext);
  }
}

export function setStart(work: StoryWork, c: Of<'setStart'>): void {
  if (!c.value) {
    work.editTags(c.id, (tags) => startToScene(tags.filter((tag) => !isStartTag(tag))));
    return;
  }
  makeStoryNode(work, c.id);
  // Only the document's own boards are swept; included boards are not ours to write.
  for (const card of work.writableCards()) {
    work.editTags(card.id, (tags) => startToScene(tags.filter((tag) => !isStartTag(tag))));
  }
  work.editTags(c.id, (tags) => [...tags, 'story/start']);
}

export function setPlay(work: StoryWork, c: Of<'setPlay'>): void {
  for (const id of c.ids) if (work.card(id).play !== c.value) work.editCard(id, { play: c.value });
}

export function setRoute(work: StoryWork, c: Of<'setRoute'>): void {
  const value = c.value.trim();
  for (const id of c.ids) work.editTags(id, (tags) => setKind(tags, ['route'], value === '' ? null : `route/${quoteStoryValue(value)}`));
}
