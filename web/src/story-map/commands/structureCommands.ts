// Commands that create scenes and connect or disconnect them.
import { isGroupCard, referenceColumnIndexSafe } from './columns';
import { tagText, writeChoiceTag } from '../../story';
import { createSceneCard, resolveDestination } from './create';
import { differentContinuation, STORY_MESSAGES as M } from './messages';
import {
  addPredecessor,
  connect,
  ensureStoryId,
  isChoiceSource,
  makeChoice,
  makeStoryNode,
  newOutcomeKey,
} from './nodes';
import { cardTitle, firstLine, namesPredecessor, parseCaption, parseChoiceTag, setKind, typeTagOf } from './tags';
import type { Destination, StoryCommand } from './types';
import { findCard, refuse, renormalise, type StoryWork } from './work';

type Of<T extends StoryCommand['type']> = Extract<StoryCommand, { type: T }>;

function hasStart(work: StoryWork): boolean {
  return work.snapshot.analysis.doc.nodes.some((node) => node.storyStart === true || node.type === 'start');
}

function addPlain(work: StoryWork, id: string, text: string): void {
  work.editTags(id, (tags) => [...tags.filter((tag) => tagText(tag).toLowerCase() !== text), text]);
}

export function addScene(work: StoryWork, c: Of<'addScene'>): void {
  const id = createSceneCard(work, c.text, { parentId: c.parentId ?? c.afterId, cardType: c.cardType });
  if (c.afterId !== undefined) connect(work, c.afterId, id);
  if (work.snapshot.analysis.graph.nodes.length === 0) addPlain(work, id, 'story/start');
  work.selectedId = id;
}

const PATTERN: [string, string?][] = [
  ['Opening'],
  ['The encounter'],
  ['What do you tell Mara?', 'choice'],
  ['Mara hears the truth.'],
  ['Mara hears the lie.'],
  ['The paths meet again.'],
  ['The end.', 'ending'],
];

export function pattern(work: StoryWork, c: Of<'pattern'>): void {
  const [opening, encounter, choice, truth, lie, meeting, end] = PATTERN.map(([text, cardType]) =>
    createSceneCard(work, text, { parentId: c.parentId, cardType }),
  ) as [string, string, string, string, string, string, string];
  if (!hasStart(work)) addPlain(work, opening, 'story/start');
  addPredecessor(work, encounter, opening);
  addPredecessor(work, choice, encounter);
  addPredecessor(work, meeting, truth);
  addPredecessor(work, meeting, lie);
  addPredecessor(work, end, meeting);
  const truthId = ensureStoryId(work, truth);
  const lieId = ensureStoryId(work, lie);
  work.editTags(choice, (tags) => [
    ...tags,
    writeChoiceTag('truth', truthId, 'Tell the truth', 'custom'),
    writeChoiceTag('lie', lieId, 'Lie', 'custom'),
  ]);
  work.selectedId = opening;
}

export function disconnect(work: StoryWork, c: Of<'disconnect'>): void {
  makeStoryNode(work, c.id);
  makeStoryNode(work, c.targetId);
  if (work.analysedType(c.id) === 'choice') makeChoice(work, c.id);
  const source = ensureStoryId(work, c.id);
  const target = ensureStoryId(work, c.targetId);
  const oldTarget = work.analysedNode(c.targetId)?.nodeId;
  const named = (t: string) => t === target || (oldTarget !== undefined && t === oldTarget);
  work.editTags(c.targetId, (tags) => tags.filter((tag) => !namesPredecessor(tag, source)));
  work.unlink(c.id, c.targetId);
  work.editTags(c.id, (tags) =>
    tags.filter((tag) => {
      const outcome = parseChoiceTag(tag);
      if (outcome && named(outcome.target)) return false;
      const caption = parseCaption(tag);
      return !(caption && caption.kind !== 'loop' && named(caption.target));
    }),
  );
}

function isEnding(work: StoryWork, id: string): boolean {
  return work.analysedType(id) === 'ending' || typeTagOf(work.card(id)) === 'ending';
}

/** A new card connected from the source; an ending source becomes a scene first. */
export function createConnected(work: StoryWork, c: Of<'createConnected'>, again: (c: StoryCommand) => void): void {
  const source = work.card(c.sourceId);
  if (isGroupCard(source)) refuse(M.sourceCardNeeded);
  if (c.edge && c.edge.source !== c.sourceId) refuse(M.edgeSourceChanged);
  if (isEnding(work, c.sourceId)) {
    ensureStoryId(work, c.sourceId);
    const node = work.analysedNode(c.sourceId);
    if (node && !node.explicitFlow) {
      for (const id of work.snapshot.incoming.get(node.nodeId) ?? []) {
        const other = work.snapshot.cardByNode.get(id);
        if (other !== undefined && other !== c.sourceId) addPredecessor(work, c.sourceId, other);
      }
    }
    work.editTags(c.sourceId, (tags) => setKind(tags, ['type'], 'type/scene'));
    addPlain(work, c.sourceId, 'story/flow/explicit');
    again(c);
    return;
  }
  const id = createSceneCard(work, c.text, { parentId: c.sourceId, cardType: c.cardType, sameColumn: true });
  if (c.edge) {
    // The edge keeps its source and now leads to the new card.
    disconnect(work, { type: 'disconnect', id: c.edge.source, targetId: c.edge.target });
  }
  connect(work, c.sourceId, id);
  work.selectedId = id;
}

function explicitlyExcluded(work: StoryWork, id: string): boolean {
  const place = findCard(work.state.boards, id)!;
  if (place.board.settings.playIncluded === false) return true;
  return (place.card.play ?? place.column.play ?? place.board.settings.playIncluded) === false;
}

export function connectSequence(work: StoryWork, c: Of<'connectSequence'>): void {
  const ids = [...new Set(c.ids)].filter((id) => {
    const place = findCard(work.state.boards, id);
    if (!place || isGroupCard(place.card)) return false;
    if (place.columnIndex === referenceColumnIndexSafe(place.board)) return false;
    if (explicitlyExcluded(work, id)) return false;
    const tags = place.card.tags.map((tag) => tagText(tag).toLowerCase());
    return !tags.includes('author-only') && typeTagOf(place.card) !== 'note';
  });
  if (ids.length < 2) refuse(M.tooFewPassages);
  for (const id of ids) work.locate(id);
  const duplicated = new Set(work.snapshot.analysis.graph.warnings.filter((w) => w.code === 'duplicate-id').map((w) => w.cardId));
  if (ids.some((id) => duplicated.has(id))) refuse(M.sequenceDuplicateIds);
  const nodeOf = (id: string) => work.analysedNode(id)?.nodeId;
  ids.slice(0, -1).forEach((id, i) => {
    const next = nodeOf(ids[i + 1]!);
    const node = work.analysedNode(id);
    const out = node ? work.snapshot.outgoing.get(node.nodeId) ?? [] : [];
    const blocked =
      work.analysedType(id) === 'ending' ||
      node?.mergeTarget !== undefined ||
      work.analysedPlayNode(id)?.loop !== undefined ||
      out.some((target) => target !== next);
    if (blocked) refuse(differentContinuation(cardTitle(work.card(id)) || '(untitled)'));
  });
  const wasNode = new Set(ids.filter((id) => work.analysedNode(id) !== undefined));
  for (const id of ids) makeStoryNode(work, id);
  ids.slice(0, -1).forEach((id, i) => {
    const nextCard = ids[i + 1]!;
    const node = work.analysedNode(id);
    const linked = node && nodeOf(nextCard) !== undefined && (work.snapshot.outgoing.get(node.nodeId) ?? []).includes(nodeOf(nextCard)!);
    if (linked) return;
    if (isChoiceSource(work, id)) {
      makeChoice(work, id);
      const target = ensureStoryId(work, nextCard);
      work.editTags(id, (tags) => [...tags, writeChoiceTag(newOutcomeKey(), target, firstLine(work.card(nextCard)) ?? 'Continue', 'title')]);
    } else {
      addPredecessor(work, nextCard, id);
    }
  });
  const { nodes, links } = renormalise(work.state, 'map');
  const indegree = new Map(nodes.map((node) => [node.nodeId, (links.incoming.get(node.nodeId) ?? []).length]));
  const queue = [...indegree].filter(([, n]) => n === 0).map(([id]) => id);
  while (queue.length > 0) {
    const id = queue.shift()!;
    indegree.delete(id);
    for (const next of links.outgoing.get(id) ?? []) {
      const left = (indegree.get(next) ?? 0) - 1;
      if (!indegree.has(next)) continue;
      indegree.set(next, left);
      if (left === 0) queue.push(next);
    }
  }
  if (indegree.size > 0) refuse(M.sequenceCycle);
  const docNodes = work.snapshot.analysis.doc.nodes;
  const sequenceNodes = new Set(ids.map(nodeOf).filter((id) => id !== undefined));
  if (!hasStart(work) && docNodes.every((node) => sequenceNodes.has(node.id))) addPlain(work, ids[0]!, 'story/start');
  const last = ids[ids.length - 1]!;
  if (!wasNode.has(last)) work.editTags(last, (tags) => setKind(tags, ['type'], 'type/ending'));
}

export function rejoin(work: StoryWork, c: Of<'rejoin'>): void {
  if (c.ids.length < 2) refuse(M.tooFewEndpoints);
  const destination = resolveDestination(work, c.destination as Destination, c.ids[0]);
  const destinationNode = work.analysedNode(destination)?.nodeId;
  for (const id of c.ids) {
    const node = work.analysedNode(id);
    const out = node ? work.snapshot.outgoing.get(node.nodeId) ?? [] : [];
    if (out.some((target) => target !== destinationNode)) refuse(M.endpointContinues);
  }
  for (const id of c.ids) {
    const node = work.analysedNode(id);
    const linked = node && destinationNode !== undefined && (work.snapshot.outgoing.get(node.nodeId) ?? []).includes(destinationNode);
    if (!linked) connect(work, id, destination);
  }
  work.selectedId = destination;
}
