// Plan steps that create, copy, move or delete cards.
import { serializeCard, type Card } from '../../document';
import { commentNamespace } from '../../document/playModeSettings';
import { rewriteForBoardChange } from '../../card-content/referenceRewrites';
import { copyOptionsFor, duplicateCards } from '../../editing/copies';
import { documentSceneIds } from '../../editing/playTags';
import { fail } from '../apply/failure';
import { readAsCard, replaceProse } from '../apply/proseOnly';
import { checkAsWritten } from '../operations/asWritten';
import { storyIdOf } from '../operations/candidates';
import { listItemToRaw } from '../operations/cardsAnswer';
import type { PlanCompiler, ResolvedPlacement } from './compiler';
import { checkBoardMedia, checkStoryLinks } from './linkChecks';
import type { PlanStep } from './planTypes';
import { cardTitle, metadataTolerantText } from './rules';
import type { StepResult } from './stepTypes';

type Step<K extends PlanStep['op']> = Extract<PlanStep, { op: K }>;

const ns = (c: PlanCompiler) => commentNamespace(c.settings.playMode);
const editable = (c: PlanCompiler) => (id: string) => c.options.editableIds.has(id) || c.created.has(id);

export function insertStep(c: PlanCompiler, step: Step<'insert'>): StepResult {
  const read = readAsCard(listItemToRaw(step.source), c.settings);
  if (read.kind !== 'card' || read.text.trim() === '') fail('ai.feedback.cardRequired');
  checkAsWritten(step.source, read, c.settings);
  const storyId = storyIdOf(read);
  if (storyId && documentSceneIds(c.doc.boards).has(storyId)) fail('ai.edit.errors.idCollision');
  checkStoryLinks(read, c.doc.boards, editable(c), ns(c));
  const place = c.placement(step.placement, null);
  const card: Card = { ...read, id: c.options.newId(), groupId: place.groupId };
  return {
    actions: [{ type: 'INSERT_ITEM', boardIndex: place.boardIndex, columnIndex: place.columnIndex, itemIndex: place.index, item: card }],
    preview: { label: cardTitle(card), after: serializeCard(card, ns(c)), to: place.location },
    created: [card.id],
    key: { kind: 'item', id: card.id },
  };
}

export function duplicateStep(c: PlanCompiler, step: Step<'duplicate'>): StepResult {
  const original = c.item(step.card, 'copy', step.text !== undefined, ['card']);
  const place: ResolvedPlacement = step.placement
    ? c.placement(step.placement, null)
    : {
        boardIndex: original.boardIndex,
        columnIndex: original.columnIndex,
        index: original.itemIndex + 1,
        groupId: original.item.groupId,
        location: c.where(original.boardIndex, original.columnIndex, 'after', cardTitle(original.item)),
      };
  const destination = c.doc.boards[place.boardIndex]!;
  checkBoardMedia(original.board, destination, [original.item]);
  let copy = duplicateCards([original.item], copyOptionsFor(c.doc.boards, ns(c)))[0]!;
  copy = { ...copy, id: c.options.newId() };
  if (step.text !== undefined) copy = replaceProse(copy, metadataTolerantText(step.text, original.item, c.settings), c.settings);
  copy = { ...copy, text: rewriteForBoardChange(copy.text, original.board.name, destination.name).text, groupId: place.groupId };
  checkStoryLinks(copy, c.doc.boards, editable(c), ns(c));
  if (c.createdBoards.has(destination.id) && !original.item.tags.includes('duplicate')) {
    copy = { ...copy, tags: copy.tags.filter((t) => t !== 'duplicate') };
  }
  return {
    actions: [{ type: 'INSERT_ITEM', boardIndex: place.boardIndex, columnIndex: place.columnIndex, itemIndex: place.index, item: copy }],
    preview: { label: cardTitle(original.item), before: original.item.text, after: copy.text, to: place.location },
    created: [copy.id],
    key: { kind: 'item', id: copy.id },
  };
}

export function moveStep(c: PlanCompiler, step: Step<'move'>): StepResult {
  const source = c.item(step.card, 'change', false, ['card', 'group']);
  const place = c.placement(step.placement, source.item.id);
  const items = source.column.items;
  let end = source.itemIndex + 1;
  if (source.item.kind === 'group') while (end < items.length && items[end]!.groupId === source.item.id) end++;
  const block = items.slice(source.itemIndex, end);
  const sameColumn = place.boardIndex === source.boardIndex && place.columnIndex === source.columnIndex;
  if (sameColumn && place.index > source.itemIndex && place.index < end) fail('ai.edit.errors.selfReference');
  checkBoardMedia(source.board, c.doc.boards[place.boardIndex]!, block);
  const toIndex = sameColumn && place.index > source.itemIndex ? place.index - 1 : place.index;
  const from = c.where(source.boardIndex, source.columnIndex, 'at', cardTitle(source.item));
  const result: StepResult = {
    actions: [
      {
        type: 'MOVE_ITEM',
        fromBoard: source.boardIndex,
        fromColumn: source.columnIndex,
        fromIndex: source.itemIndex,
        toBoard: place.boardIndex,
        toColumn: place.columnIndex,
        toIndex,
        targetGroupId: place.groupId,
      },
    ],
    preview: { label: cardTitle(source.item), from, to: place.location },
  };
  const after = c.locate(source.item.id, c.run(result.actions));
  if (
    after &&
    after.boardIndex === source.boardIndex &&
    after.columnIndex === source.columnIndex &&
    after.itemIndex === source.itemIndex &&
    after.item.groupId === source.item.groupId
  ) {
    fail('ai.edit.errors.noChange');
  }
  if (after && after.item.text !== source.item.text) {
    result.preview.before = source.item.text;
    result.preview.after = after.item.text;
  }
  return result;
}

export function deleteStep(c: PlanCompiler, step: Step<'delete'>): StepResult {
  const target = c.item(step.card, 'change', true, ['card']);
  return {
    actions: [{ type: 'DELETE_ITEM', boardIndex: target.boardIndex, columnIndex: target.columnIndex, itemIndex: target.itemIndex }],
    preview: {
      label: cardTitle(target.item),
      before: target.item.text,
      from: c.where(target.boardIndex, target.columnIndex, 'at', cardTitle(target.item)),
    },
  };
}
