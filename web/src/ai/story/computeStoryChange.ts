// The exact document change of a story proposal, computed on a working copy through the story
// command engine. Nothing here dispatches: the panel applies the answered actions after review.
import { serializeCard, type Board, type Card, type DocumentSettings } from '../../document';
import { commentNamespace } from '../../document/playModeSettings';
import type { MapAction } from '../../editing';
import { analyzeNarrative } from '../../story/narrative';
import type { HealthIssue, StoryEdge } from '../../story/playDocument';
import { isKnownStoryType, parseStructuralTag } from '../../story/structuralTags';
import { runStoryCommand, type StoryCommand, type StoryEngineState, type StoryReducer } from '../../story-map/commands';
import { findCard, isIncludedBoard } from '../../story-map/commands/work';
import { AiFailure, fail } from '../apply/failure';
import { readAsCard, isPlainText } from '../apply/proseOnly';
import { assertPersistable } from '../apply/roundTrip';
import { listItemToRaw } from '../operations/cardsAnswer';
import { isBlockingIssue, isLargeDocument, issueText, newIssues, storyHealthOf } from '../apply/storyChecks';
import type { ConnectionLine, StoryChange, StoryProposal, StoryTask } from './storyTypes';

/** Cards a pending map layout still has to place, as the story map answers them. */
export type PendingOf = (createdIds: readonly string[]) => string[];

const healthSettings = (s: DocumentSettings) => ({ playMode: s.playMode, cardSyntax: s.cardSyntax, storyCues: s.storyCues, storyCuePreferences: s.storyCuePreferences });

function edgesOf(state: StoryEngineState): StoryEdge[] {
  return analyzeNarrative(state.boards, state.activeBoard, healthSettings(state.settings), { scope: 'map' }).edges;
}

function requireCard(state: StoryEngineState, id: string): Card {
  const place = findCard(state.boards, id);
  if (!place || place.card.kind === 'group') fail('ai.structural.outsideScope');
  if (isIncludedBoard(state, place!.board)) fail('ai.feedback.foreignDocument');
  return place!.card;
}

const REPAIRABLE = new Set(['from', 'route', 'type', 'story-start']);

function repairKind(tag: string): string {
  const parsed = parseStructuralTag(tag);
  if (!parsed || !REPAIRABLE.has(parsed.kind)) fail('ai.structural.repairTag');
  if (parsed!.kind === 'type' && !isKnownStoryType((parsed as { value: string }).value)) fail('ai.structural.repairTag');
  return parsed!.kind;
}

interface Work<S extends StoryEngineState> {
  state: S;
  actions: MapAction[];
  createdIds: string[];
  affectedIds: Set<string>;
  selectedId: string | null;
}

function runOn<S extends StoryEngineState>(work: Work<S>, command: StoryCommand, reducer: StoryReducer<S>) {
  // The engine's refusals are plain messages, shown as they are.
  const result = runStoryCommand(work.state, command, reducer);
  work.state = result.state;
  work.actions.push(...result.actions);
  work.createdIds.push(...result.createdIds);
  for (const id of result.affectedIds) work.affectedIds.add(id);
  if (result.selectedId !== undefined) work.selectedId = result.selectedId;
  return result;
}

function routeOf(card: Card): string | null {
  for (const tag of card.tags) {
    const parsed = parseStructuralTag(tag);
    if (parsed?.kind === 'route') return parsed.value;
  }
  return null;
}

function create<S extends StoryEngineState>(work: Work<S>, task: StoryTask, proposal: Extract<StoryProposal, { kind: 'creation' }>, reducer: StoryReducer<S>, settings: DocumentSettings): string[] {
  const analysis = analyzeNarrative(work.state.boards, work.state.activeBoard, healthSettings(settings), { scope: 'map' });
  const edges = analysis.edges.filter((e) => e.source === task.anchorId && e.kind !== 'loop');
  const bridgeEdge = task.intent === 'bridge' && task.targetId ? edges.find((e) => e.target === task.targetId) ?? null : null;
  const anchorNode = analysis.doc.nodes.find((n) => n.source.cardId === task.anchorId);
  const storyNode = analysis.graph.nodes.find((n) => n.cardId === task.anchorId);
  const existing = edges.filter((e) => e !== bridgeEdge);
  const fromAnchor = proposal.connections.filter((c) => c.from === 'anchor');
  const isChoice = anchorNode?.type === 'choice';
  const mustChoose = !isChoice && (existing.length + fromAnchor.length > 1 || fromAnchor.some((c) => c.label));
  const converted: string[] = [];
  if (mustChoose) {
    const guarded = existing.some((e) => analysis.doc.nodes.some((n) => n.source.cardId === e.target && n.guard));
    const loops = analysis.edges.some((e) => e.source === task.anchorId && e.kind === 'loop') || !!anchorNode?.loop;
    if (loops || storyNode?.mergeTarget !== undefined || guarded) fail('ai.structural.automaticRouting');
  }
  if (bridgeEdge && bridgeEdge.outcomeId === undefined) runOn(work, { type: 'disconnect', id: task.anchorId, targetId: bridgeEdge.target }, reducer);
  if (mustChoose) {
    runOn(work, { type: 'setType', id: task.anchorId, value: 'choice' }, reducer);
    converted.push(task.anchorId);
  }
  for (const scene of proposal.scenes) if (!isPlainText(scene.text, settings)) fail('ai.structural.proseOnly');

  const route = routeOf(findCard(work.state.boards, task.anchorId)!.card);
  const ids = new Map<string, string>([['anchor', task.anchorId]]);
  if (task.targetId) ids.set('target', task.targetId);
  for (const scene of proposal.scenes) {
    const before = work.createdIds.length;
    const result = runOn(work, { type: 'addScene', text: scene.text.trimEnd(), parentId: task.parentId, cardType: scene.type }, reducer);
    const id = result.selectedId ?? work.createdIds[before];
    if (!id) fail('ai.structural.invalidStructure');
    ids.set(scene.key, id!);
    if (route !== null) runOn(work, { type: 'setRoute', ids: [id!], value: route }, reducer);
  }
  for (const c of proposal.connections) {
    const from = ids.get(c.from)!;
    const to = ids.get(c.to)!;
    if (bridgeEdge?.outcomeId !== undefined && c.from === 'anchor') {
      runOn(work, { type: 'updateOutcome', id: from, key: bridgeEdge.outcomeId, targetId: to }, reducer);
    } else if (c.label) {
      runOn(work, { type: 'addOutcome', id: from, text: c.label, destination: { id: to } }, reducer);
    } else {
      runOn(work, { type: 'connect', id: from, targetId: to }, reducer);
    }
  }
  return converted;
}

function repair<S extends StoryEngineState>(work: Work<S>, proposal: Extract<StoryProposal, { kind: 'repair' }>, reducer: StoryReducer<S>, settings: DocumentSettings): void {
  const namespace = commentNamespace(settings.playMode);
  for (const edit of proposal.edits) {
    const place = findCard(work.state.boards, edit.cardId);
    if (!place || place.card.kind === 'group') fail('ai.structural.outsideScope');
    if (isIncludedBoard(work.state, place!.board)) fail('ai.feedback.foreignDocument');
    const card = place!.card;
    for (const tag of [...edit.remove, ...edit.add]) repairKind(tag);
    for (const tag of edit.remove) if (!card.tags.includes(tag)) fail('ai.structural.staleTag');
    const removed = new Set(edit.remove);
    const tags = [...card.tags.filter((t) => !removed.has(t)), ...edit.add.filter((t) => !card.tags.includes(t) || removed.has(t))];
    const next: Card = { ...card, tags };
    const read = readAsCard(listItemToRaw(serializeCard(next, namespace, '', false, settings.dateTimeFormat)), settings);
    if (read.text !== card.text.trimEnd() || JSON.stringify(read.tags) !== JSON.stringify(tags)) fail('ai.structural.repairTag');
    const action: MapAction = { type: 'EDIT_ITEM', boardIndex: place!.boardIndex, columnIndex: place!.columnIndex, itemIndex: place!.itemIndex, item: { tags } };
    work.state = reducer({ ...work.state, undoStack: [] }, action);
    work.actions.push(action);
    work.affectedIds.add(edit.cardId);
  }
}

const sameEdge = (a: StoryEdge, b: StoryEdge) =>
  a.source === b.source && a.target === b.target && (a.kind === 'loop') === (b.kind === 'loop') &&
  (a.outcomeId === undefined || b.outcomeId === undefined || a.outcomeId === b.outcomeId);

const line = (e: StoryEdge): ConnectionLine => ({ from: e.source, to: e.target, label: e.label });

function cardSources(boards: readonly Board[], ids: Iterable<string>, settings: DocumentSettings): Map<string, string> {
  const namespace = commentNamespace(settings.playMode);
  const out = new Map<string, string>();
  for (const id of ids) {
    const place = findCard(boards, id);
    if (place) out.set(id, serializeCard(place.card, namespace, place.card.groupId ? '    ' : '', place.card.kind === 'group', settings.dateTimeFormat));
  }
  return out;
}

const issueKey = (i: HealthIssue) => JSON.stringify([i.code, i.cardId ?? null, i.nodeId ?? null, i.message]);

export function computeStoryChange<S extends StoryEngineState>(
  state: S,
  task: StoryTask,
  proposal: StoryProposal,
  reducer: StoryReducer<S>,
  pendingOf: PendingOf = () => [],
): StoryChange<S> {
  if (state.readOnly || state.fileConflict) fail('ai.feedback.notEditable');
  if (isLargeDocument(state.boards)) fail('ai.feedback.largeMutation');
  const settings = state.settings;
  if (proposal.kind === 'creation') {
    requireCard(state, task.anchorId);
    if (task.targetId) requireCard(state, task.targetId);
  }
  const health = healthSettings(settings);
  const beforeHealth = storyHealthOf(state.boards, state.activeBoard, health);
  const beforeEdges = edgesOf(state);
  const beforeColumns = new Set(state.boards.flatMap((b) => b.columns.map((c) => c.id)));

  const work: Work<S> = { state, actions: [], createdIds: [], affectedIds: new Set(), selectedId: null };
  const converted = proposal.kind === 'creation' ? create(work, task, proposal, reducer, settings) : [];
  if (proposal.kind === 'repair') repair(work, proposal, reducer, settings);

  const blocking = newIssues(state.boards, work.state.boards, state.activeBoard, health).filter(isBlockingIssue);
  if (blocking.length > 0) throw new AiFailure(`ai.structural.healthBlocked: ${blocking.map(issueText).join('; ')}`);
  assertPersistable(work.state.boards, work.state.settings, state.documentHandle !== null);
  const afterHealth = storyHealthOf(work.state.boards, work.state.activeBoard, health);
  if (proposal.kind === 'repair') {
    const cards = new Set(proposal.edits.map((e) => e.cardId));
    const after = new Set(afterHealth.issues.map(issueKey));
    const fixed = beforeHealth.issues.some((i) => i.cardId !== undefined && cards.has(i.cardId) && !after.has(issueKey(i)));
    if (!fixed) fail('ai.structural.noRepair');
  }

  const touched = [...new Set([...work.createdIds, ...work.affectedIds])];
  const before = cardSources(state.boards, touched, settings);
  const after = cardSources(work.state.boards, touched, settings);
  const changes = touched.flatMap((id) => {
    const b = before.get(id) ?? '';
    const a = after.get(id) ?? '';
    return a !== b ? [{ cardId: id, before: b, after: a }] : [];
  });
  const afterEdges = edgesOf(work.state);
  const changedConnections = afterEdges.flatMap((e) => {
    const old = beforeEdges.find((o) => sameEdge(o, e));
    return old && old.label !== e.label ? [{ from: e.source, to: e.target, beforeLabel: old.label, afterLabel: e.label }] : [];
  });
  const connections = afterEdges.filter((e) => !beforeEdges.some((o) => sameEdge(o, e))).map(line);
  const removedConnections = beforeEdges.filter((o) => !afterEdges.some((e) => sameEdge(o, e))).map(line);
  const createdColumns = work.state.boards.flatMap((b) => b.columns.filter((c) => !beforeColumns.has(c.id)).map((c) => ({ id: c.id, name: c.name, boardName: b.name })));

  return {
    state: work.state,
    actions: work.actions,
    createdIds: work.createdIds,
    affectedIds: [...work.affectedIds],
    selectedId: work.selectedId ?? work.createdIds[0] ?? null,
    createdColumns,
    changes,
    convertedToChoices: converted,
    changedConnections,
    connections,
    removedConnections,
    beforeHealth,
    afterHealth,
    pending: pendingOf(work.createdIds),
  };
}
