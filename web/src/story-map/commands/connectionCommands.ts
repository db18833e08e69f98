// Moving a connection to another source or destination, and reordering two options.
import { splitTag, tagText, unquotePiece, writeChoiceTag, writeGitgraphTag, type CaptionSource, type StoryEdge } from '../../story';
import { resolveDestination } from './create';
import { STORY_MESSAGES as M } from './messages';
import { addPredecessor, checkDestination, connect, cycleCheck, ensureStoryId, makeChoice, makeStoryNode, newOutcomeKey } from './nodes';
import {
  firstLine,
  loopOf,
  namesPredecessor,
  parseCaption,
  parseChoiceTag,
  setKind,
  storyIdsOf,
  writeCaption,
  writeLoop,
  type CaptionTag,
  type ChoiceTag,
} from './tags';
import type { StoryCommand } from './types';
import { refuse, type StoryWork } from './work';

type Of<T extends StoryCommand['type']> = Extract<StoryCommand, { type: T }>;

function currentId(work: StoryWork, cardId: string): string {
  return storyIdsOf(work.card(cardId))[0] ?? work.analysedNode(cardId)?.nodeId ?? `__c${cardId}`;
}

function edgeStillThere(work: StoryWork, edge: StoryEdge): boolean {
  const source = work.analysedNode(edge.source);
  const target = work.analysedNode(edge.target);
  const play = work.analysedPlayNode(edge.source);
  if (!source || !target || !play) return false;
  if (edge.kind === 'loop') return play.loop?.target === target.nodeId;
  return play.choices.some((c) => c.target === target.nodeId && (edge.outcomeId === undefined || c.id === edge.outcomeId));
}

function branchName(tags: readonly string[], key: string): string | null {
  for (const tag of tags) {
    const { pieces } = splitTag(tagText(tag));
    if (pieces.length === 4 && pieces[0]!.toLowerCase() === 'gitgraph' && pieces[1]!.toLowerCase() === 'branch' && unquotePiece(pieces[2]!) === key) {
      return unquotePiece(pieces[3]!);
    }
  }
  return null;
}

interface Remembered {
  key: string;
  text: string;
  position: number;
  source: CaptionSource | undefined;
  branch: string | null;
}

function findOutcome(work: StoryWork, cardId: string, edge: StoryEdge, targetIds: string[]): { tag: string; outcome: ChoiceTag }[] {
  const all = work.card(cardId).tags.flatMap((tag) => {
    const outcome = parseChoiceTag(tag);
    return outcome ? [{ tag, outcome }] : [];
  });
  const byKey = edge.outcomeId !== undefined ? all.filter((o) => o.outcome.key === edge.outcomeId) : [];
  return byKey.length > 0 ? byKey : all.filter((o) => targetIds.includes(o.outcome.target));
}

export function editConnection(work: StoryWork, c: Of<'editConnection'>): void {
  const { edge } = c;
  if (!edgeStillThere(work, edge)) refuse(M.edgeChanged);
  const newSource = c.sourceId ?? edge.source;
  const moving = c.sourceId !== undefined || c.destination !== undefined;
  if (moving && newSource === edge.source && c.destination && 'id' in c.destination && c.destination.id === edge.target) return;
  const newDestination = c.destination ? resolveDestination(work, c.destination, newSource) : edge.target;
  if (moving && newSource === edge.source && newDestination === edge.target) return;
  const oldTargetNode = work.analysedNode(edge.target)!.nodeId;
  const targetIds = [oldTargetNode, currentId(work, edge.target)];
  const outcomeKey = edge.outcomeId ?? '';
  let caption: CaptionTag | null = null;
  work.editTags(edge.source, (tags) =>
    tags.filter((tag) => {
      const parsed = parseCaption(tag);
      const match = parsed && parsed.kind === edge.kind && targetIds.includes(parsed.target) && parsed.outcome === outcomeKey;
      if (match && !caption) caption = parsed;
      return !match;
    }),
  );
  const moveCaption = (kind: string, outcome: string) => {
    if (!caption) return;
    const target = ensureStoryId(work, newDestination);
    work.editTags(newSource, (tags) => [...tags, writeCaption({ ...caption!, kind, target, outcome })]);
  };

  if (edge.kind === 'loop') {
    let condition = 'true';
    work.editTags(edge.source, (tags) =>
      tags.filter((tag) => {
        const loop = loopOf(tag, work.namespace);
        if (loop && targetIds.includes(loop.target)) condition = loop.condition;
        return !(loop && targetIds.includes(loop.target));
      }),
    );
    if (!moving) return;
    if (work.card(newSource).tags.some((tag) => loopOf(tag, work.namespace))) refuse(M.loopExists);
    makeStoryNode(work, newSource);
    checkDestination(work, newDestination);
    const target = ensureStoryId(work, newDestination);
    work.editTags(newSource, (tags) => [...tags, writeLoop(work.namespace, target, condition)]);
    moveCaption('loop', '');
    return;
  }
  if (moving && newSource !== edge.source && work.analysedType(newSource) === 'ending') refuse(M.endingSource);

  let remembered: Remembered | null = null;
  if (work.analysedType(edge.source) === 'choice') {
    makeChoice(work, edge.source);
    const found = findOutcome(work, edge.source, edge, [...targetIds, currentId(work, edge.target)]);
    if (found.length === 0) refuse(M.selectOutcomeAgain);
    const { tag, outcome } = found[0]!;
    const tags = work.card(edge.source).tags;
    if (tags.filter((t) => parseChoiceTag(t)?.key === outcome.key).length > 1) refuse(M.outcomeDuplicateKey);
    const line = firstLine(work.card(edge.target));
    const wanted = outcome.text.trim();
    remembered = {
      key: outcome.key,
      text: outcome.captionSource === 'title' && line !== null ? line : outcome.text,
      position: tags.filter((t) => parseChoiceTag(t) !== null).indexOf(tag),
      source: outcome.captionSource ?? (work.card(edge.target).text.split('\n').some((l) => l.trim() === wanted) ? 'title' : undefined),
      branch: branchName(tags, outcome.key),
    };
    work.editTags(edge.source, (all) => writeGitgraphTag(all.filter((t) => t !== tag), 'branch', '', outcome.key));
  } else {
    makeStoryNode(work, edge.source);
    makeStoryNode(work, edge.target);
    const source = ensureStoryId(work, edge.source);
    if (edge.kind === 'merge') {
      const node = work.analysedNode(edge.source)!;
      for (const next of work.snapshot.outgoing.get(node.nodeId) ?? []) {
        const card = work.snapshot.cardByNode.get(next);
        if (card === undefined || card === edge.target) continue;
        addPredecessor(work, card, edge.source);
      }
      work.editTags(edge.source, (tags) =>
        setKind(
          tags.map((tag) => {
            const parsed = parseCaption(tag);
            return parsed && parsed.kind === 'merge' && !targetIds.includes(parsed.target) ? writeCaption({ ...parsed, kind: 'from' }) : tag;
          }),
          ['merge'],
          null,
        ),
      );
    }
    work.editTags(edge.target, (tags) => tags.filter((tag) => !namesPredecessor(tag, source)));
  }
  work.unlink(edge.source, edge.target);
  if (!moving) return;

  makeStoryNode(work, newSource);
  checkDestination(work, newDestination);
  cycleCheck(work, newSource, newDestination);
  if (remembered) {
    if (newSource !== edge.source) makeChoice(work, newSource);
    const taken = new Set(work.card(newSource).tags.flatMap((t) => parseChoiceTag(t)?.key ?? []));
    let key = remembered.key;
    while (taken.has(key)) key = newOutcomeKey();
    const target = ensureStoryId(work, newDestination);
    const written = writeChoiceTag(key, target, remembered.text, newDestination === edge.target ? remembered.source : 'custom');
    work.editTags(newSource, (tags) => {
      const next = [...tags];
      if (newSource === edge.source) {
        const outcomeIndexes = next.flatMap((t, i) => (parseChoiceTag(t) ? [i] : []));
        const at = outcomeIndexes[remembered!.position];
        if (at !== undefined) next.splice(at, 0, written);
        else if (outcomeIndexes.length > 0) next.splice(outcomeIndexes.at(-1)! + 1, 0, written);
        else next.push(written);
      } else {
        next.push(written);
      }
      return remembered!.branch !== null ? writeGitgraphTag(next, 'branch', remembered!.branch, key) : next;
    });
    work.link(newSource, newDestination);
    moveCaption('choice', key);
    return;
  }
  connect(work, newSource, newDestination);
  const target = ensureStoryId(work, newDestination);
  const last = work.card(newSource).tags.flatMap((t) => parseChoiceTag(t) ?? []).filter((o) => o.target === target).at(-1);
  moveCaption(last ? 'choice' : 'from', last ? last.key : '');
}

export function swapChoiceOutcomes(work: StoryWork, c: Of<'swapChoiceOutcomes'>): void {
  const { edge, other } = c;
  if (edge.kind !== 'choice' || other.kind !== 'choice' || edge.source !== other.source || work.analysedType(edge.source) !== 'choice') {
    refuse(M.swapNeedsChoice);
  }
  if (!edgeStillThere(work, edge) || !edgeStillThere(work, other)) refuse(M.swapChanged);
  if (edge.target === other.target && edge.outcomeId === other.outcomeId) return;
  if (!work.card(edge.source).tags.some((t) => parseChoiceTag(t))) makeChoice(work, edge.source);
  const tagOf = (e: StoryEdge) => {
    const ids = [work.analysedNode(e.target)!.nodeId, currentId(work, e.target)];
    const found = findOutcome(work, e.source, e, ids);
    if (found.length !== 1) refuse(M.swapAmbiguous);
    return found[0]!.tag;
  };
  const first = tagOf(edge);
  const second = tagOf(other);
  work.editTags(edge.source, (tags) => tags.map((t) => (t === first ? second : t === second ? first : t)));
}
