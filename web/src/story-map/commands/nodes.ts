// The building blocks every story command is made of: story ids, predecessors, story
// nodes, choices, the cycle check and the connection itself.
import { isGroupCard } from '../../document';
import { parseStructuralTag, tagText, writeChoiceTag } from '../../story';
import { STORY_MESSAGES as M } from './messages';
import {
  cardTitle,
  firstLine,
  fromTag,
  hasPlainTag,
  namesPredecessor,
  outcomesOf,
  parseCaption,
  retargetTag,
  setKind,
  storyIdsOf,
  typeTagOf,
  writeCaption,
} from './tags';
import { findCard, refuse, type StoryWork } from './work';

export const newOutcomeKey = () => crypto.randomUUID().slice(0, 8);

function cardLine(work: StoryWork, cardId: string): { line: string; label: string } {
  const place = findCard(work.state.boards, cardId)!;
  const title = cardTitle(place.card) || '(untitled)';
  return { line: `${place.board.name} / ${place.column.name} · card ${place.itemIndex + 1}: “${title}”`, label: title };
}

function warnDuplicateIds(work: StoryWork, cardId: string, ids: string[]): void {
  const index = work.idHolders();
  const first = ids[0]!;
  const firstShared = (index.get(first)?.length ?? 0) > 1;
  if (ids.length < 2 && !firstShared) return;
  const others = new Set(ids.flatMap((id) => index.get(id) ?? []).filter((id) => id !== cardId));
  const holders = work.state.boards.flatMap((b) => b.columns.flatMap((c) => c.items.filter((card) => others.has(card.id))));
  const lines = [cardId, ...holders.map((card) => card.id)].map((id) => ({ id, ...cardLine(work, id) }));
  const base = { details: lines.map((l) => l.line), cards: lines.map((l) => ({ id: l.id, label: l.label })) };
  if (ids.length > 1) {
    work.warn({
      message: `This card has multiple story ID tags: ${ids.map((id) => `#id/${id}`).join(', ')}.`,
      ...base,
      hint: `Connections currently use #id/${first}. You can keep writing and choose one story ID for this card later in Inspector → Advanced.`,
    });
  } else {
    work.warn({
      message: `Story ID “${first}” is used by ${holders.length + 1} cards.`,
      ...base,
      hint: `These are separate stored cards, even if their text matches. Connections using “${first}” remain ambiguous. When ready, open Inspector → Advanced to give each card a unique #id/ tag and update its #from/ or #choice/ references.`,
    });
  }
}

/** Every reference on the writable boards to `from` names `to` instead. */
export function retargetReferences(work: StoryWork, from: string, to: string): void {
  for (const card of work.writableCards()) {
    if (!card.tags.some((tag) => tag.includes(from))) continue;
    work.editTags(card.id, (tags) => tags.map((tag) => retargetTag(tag, from, to, work.namespace)));
  }
}

export function ensureStoryId(work: StoryWork, cardId: string): string {
  const card = work.card(cardId);
  if (isGroupCard(card)) refuse(M.sceneCardNeeded);
  const ids = storyIdsOf(card);
  if (ids.length > 0) {
    warnDuplicateIds(work, cardId, ids);
    return ids[0]!;
  }
  const id = work.freshStoryId();
  retargetReferences(work, `__c${cardId}`, id);
  work.editTags(cardId, (tags) => setKind(tags, ['id'], `id/${id}`));
  return id;
}

export function addPredecessor(work: StoryWork, targetId: string, sourceId: string): void {
  const source = ensureStoryId(work, sourceId);
  ensureStoryId(work, targetId);
  work.editTags(targetId, (tags) => [...tags.filter((tag) => !namesPredecessor(tag, source)), fromTag(source)]);
  work.link(sourceId, targetId);
}

function setPlain(tags: readonly string[], text: string): string[] {
  const same = tags.filter((tag) => tagText(tag).toLowerCase() === text);
  if (same.length === 1 && same[0] === text) return [...tags];
  return [...tags.filter((tag) => tagText(tag).toLowerCase() !== text), text];
}

export function makeStoryNode(work: StoryWork, cardId: string, type?: string): void {
  ensureStoryId(work, cardId);
  const node = work.analysedNode(cardId);
  if (!work.madeNodes.has(cardId)) {
    work.madeNodes.add(cardId);
    if (node && !node.explicitFlow) {
      for (const id of work.snapshot.incoming.get(node.nodeId) ?? []) {
        const other = work.snapshot.cardByNode.get(id);
        if (other !== undefined && other !== cardId) addPredecessor(work, cardId, other);
      }
      for (const id of work.snapshot.outgoing.get(node.nodeId) ?? []) {
        const other = work.snapshot.cardByNode.get(id);
        if (other !== undefined && other !== cardId) addPredecessor(work, other, cardId);
      }
    }
  }
  const card = work.card(cardId);
  const existing = typeTagOf(card);
  const chosen =
    type ?? (existing !== null && existing !== 'standard' ? existing : outcomesOf(card).length > 0 ? 'choice' : 'scene');
  let tags = setKind(card.tags, ['story', 'author-only'], chosen === 'note' ? 'author-only' : 'story');
  tags = setKind(tags, ['type'], `type/${chosen}`);
  tags = setPlain(tags, 'story/flow/explicit');
  const play = chosen !== 'note' && card.play !== true;
  const same = tags.length === card.tags.length && tags.every((tag, i) => tag === card.tags[i]);
  if (!same || play) work.editCard(cardId, { ...(same ? {} : { tags }), ...(play ? { play: true } : {}) });
}

/** Whether the card's own, its column's or its board's flag keeps it out of Play. */
export function excludedFromPlay(work: StoryWork, cardId: string): boolean {
  const place = work.locate(cardId);
  if (place.board.settings.playIncluded === false) return true;
  return (place.card.play ?? place.column.play) === false;
}

export function checkDestination(work: StoryWork, cardId: string): void {
  if (excludedFromPlay(work, cardId)) refuse(M.excludedDestination);
  makeStoryNode(work, cardId);
}

export function makeChoice(work: StoryWork, cardId: string): void {
  const card = work.card(cardId);
  if (card.tags.some((tag) => tagText(tag).toLowerCase().startsWith('choice/') && parseStructuralTag(tag)?.kind !== 'choice')) {
    refuse(M.malformedOutcome);
  }
  if (work.analysedNode(cardId)?.mergeTarget !== undefined) refuse(M.routeMerge);
  makeStoryNode(work, cardId, 'choice');
  if (outcomesOf(work.card(cardId)).length > 0) return;
  const self = ensureStoryId(work, cardId);
  const oldNodeId = work.analysedNode(cardId)?.nodeId;
  for (const choice of work.analysedPlayNode(cardId)?.choices ?? []) {
    const targetCard = work.snapshot.cardByNode.get(choice.target);
    if (targetCard === undefined || !findCard(work.state.boards, targetCard)) continue;
    const targetId = ensureStoryId(work, targetCard);
    const target = work.card(targetCard);
    const label = target.tags.map((tag) => parseStructuralTag(tag)).find((p) => p?.kind === 'label');
    const plain = choice.kind === 'continue';
    const line = firstLine(target);
    const text = plain ? (label && 'value' in label ? label.value : line ?? 'Continue') : choice.text;
    const source = choice.source === 'first-line' || (plain && !label && line !== null) ? 'title' : 'custom';
    const key = newOutcomeKey();
    work.editTags(cardId, (tags) => [
      ...tags.map((tag) => {
        const caption = parseCaption(tag);
        const toTarget = caption && (caption.target === targetId || caption.target === choice.target);
        if (!caption || !toTarget || caption.kind === 'loop' || caption.outcome !== '') return tag;
        return writeCaption({ ...caption, kind: 'choice', target: targetId, outcome: key });
      }),
      writeChoiceTag(key, targetId, text, source),
    ]);
    work.editTags(targetCard, (tags) =>
      setPlain(tags.filter((tag) => !namesPredecessor(tag, self) && !(oldNodeId && namesPredecessor(tag, oldNodeId))), 'story/flow/explicit'),
    );
  }
}

export function cycleCheck(work: StoryWork, sourceId: string, destinationId: string): void {
  if (sourceId === destinationId) refuse(M.selfLoop);
  // The analysed links with this command's own changes: the same graph a fresh
  // normalisation gives, since making nodes explicit writes their links out unchanged.
  const links = work.cardLinks();
  const seen = new Set([destinationId]);
  const queue = [destinationId];
  while (queue.length > 0) {
    const id = queue.shift()!;
    if (id === sourceId) refuse(M.cycle);
    for (const next of links.get(id) ?? []) if (!seen.has(next)) (seen.add(next), queue.push(next));
  }
}

export function isChoiceSource(work: StoryWork, cardId: string): boolean {
  const card = work.card(cardId);
  return work.analysedType(cardId) === 'choice' || outcomesOf(card).length > 0 || typeTagOf(card) === 'choice';
}

export function connect(work: StoryWork, sourceId: string, destinationId: string): void {
  if (work.analysedType(sourceId) === 'ending') refuse(M.endingSource);
  makeStoryNode(work, sourceId);
  checkDestination(work, destinationId);
  cycleCheck(work, sourceId, destinationId);
  if (isChoiceSource(work, sourceId)) {
    makeChoice(work, sourceId);
    const target = ensureStoryId(work, destinationId);
    const text = firstLine(work.card(destinationId)) ?? 'Continue';
    work.editTags(sourceId, (tags) => [...tags, writeChoiceTag(newOutcomeKey(), target, text, 'title')]);
    work.link(sourceId, destinationId);
  } else {
    addPredecessor(work, destinationId, sourceId);
  }
}

export { hasPlainTag };
