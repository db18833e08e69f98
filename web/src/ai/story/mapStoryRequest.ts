// Story proposal requests from the story map: anchor, target and container from the selection.
import type { Board } from '../../document';
import type { HealthIssue } from '../../story/playDocument';
import type { MapScope } from '../workspace/mapRequests';
import type { AiRequest } from '../workspace/requests';
import type { StoryIntent, StoryTask } from './storyTypes';

interface Place { boardIndex: number; columnIndex: number; itemIndex: number; kind: Board['columns'][number]['items'][number]['kind'] }

function placeOf(boards: readonly Board[], id: string): Place | null {
  for (let b = 0; b < boards.length; b++) {
    const columns = boards[b]!.columns;
    for (let c = 0; c < columns.length; c++) {
      const at = columns[c]!.items.findIndex((i) => i.id === id);
      if (at !== -1) return { boardIndex: b, columnIndex: c, itemIndex: at, kind: columns[c]!.items[at]!.kind };
    }
  }
  return null;
}

/** The Story Health findings that concern the selection's cards. */
export const issuesOfCards = (issues: readonly HealthIssue[], cardIds: readonly string[]): HealthIssue[] => {
  const ids = new Set(cardIds);
  return issues.filter((i) => i.cardId !== undefined && ids.has(i.cardId));
};

/** The edit intents the map offers for a selection, in menu order. */
export function storyIntentsFor(selectedIds: readonly string[], cardIds: readonly string[], issues: readonly HealthIssue[]): StoryIntent[] {
  if (selectedIds.length === 0) return [];
  const intents: StoryIntent[] = ['continue'];
  if (selectedIds.length === 2) intents.push('bridge');
  intents.push('branch');
  if (issuesOfCards(issues, cardIds).length > 0) intents.push('repair');
  return intents;
}

export type StoryRequestResult = { request: AiRequest } | { refusal: 'ai.structural.selectTwo' | 'ai.structural.selectScene' };

export function mapStoryRequest(
  boards: readonly Board[],
  selectedIds: readonly string[],
  scope: MapScope,
  intent: StoryIntent,
  scopeLabel: string,
  issues: readonly HealthIssue[],
): StoryRequestResult {
  const cards = selectedIds.filter((id) => placeOf(boards, id)?.kind === 'card');
  const anchorId = cards[0] ?? (intent === 'repair' ? scope.cardIds[0] : undefined);
  if (anchorId === undefined) return { refusal: 'ai.structural.selectScene' };
  const targetId = (intent === 'bridge' || intent === 'branch') && cards.length === 2 ? cards[1]! : null;
  if (intent === 'bridge' && targetId === null) return { refusal: 'ai.structural.selectTwo' };
  const container = selectedIds.find((id) => placeOf(boards, id) === null || placeOf(boards, id)!.kind === 'group');
  const at = placeOf(boards, anchorId)!;
  const task: StoryTask = { intent, anchorId, targetId, cardIds: scope.cardIds, parentId: container ?? anchorId };
  const diagnostics = issuesOfCards(issues, scope.cardIds).map((i) => ({ code: i.code, severity: i.severity, message: i.message, cardId: i.cardId }));
  const contextText = [scope.contextText, `Verified diagnostics: ${JSON.stringify(diagnostics)}`].filter((l): l is string => !!l).join('\n');
  return {
    request: {
      mode: 'edit',
      scopeKind: scope.kind,
      boardIndex: at.boardIndex,
      columnIndex: at.columnIndex,
      itemIndex: at.itemIndex,
      cardId: anchorId,
      cardIds: scope.cardIds,
      contextText,
      contextKind: 'selection',
      scopeLabel,
      storyTask: task,
    },
  };
}

/** The draft request of the map: new cards after the one selected card, unless its column is an archive. */
export function mapDraftRequest(boards: readonly Board[], selectedIds: readonly string[], editable: boolean, scopeLabel: string): AiRequest | null {
  if (!editable || selectedIds.length !== 1) return null;
  const at = placeOf(boards, selectedIds[0]!);
  if (!at || at.kind !== 'card' || boards[at.boardIndex]!.columns[at.columnIndex]!.isArchive) return null;
  return {
    mode: 'cards',
    scopeKind: 'column',
    boardIndex: at.boardIndex,
    columnIndex: at.columnIndex,
    itemIndex: at.itemIndex + 1,
    cardId: selectedIds[0]!,
    cardIds: [selectedIds[0]!],
    scopeLabel,
  };
}
