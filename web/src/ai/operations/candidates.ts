// Checking drafted cards against the story before they are shown and again before they go in.
import type { Board, Card, Column, DocumentSettings } from '../../document';
import { parseStructuralTag } from '../../story/structuralTags';
import { AiFailure, fail } from '../apply/failure';
import { readAsCard } from '../apply/proseOnly';
import { BLOCKING_WARNING_CODES, isBlockingIssue, issueText, newIssues, storyWarnings } from '../apply/storyChecks';
import { checkAsWritten } from './asWritten';
import type { CardRecord } from './cardsAnswer';
import type { CandidateDestination, DraftCandidate } from './types';

export function storyIdOf(card: Pick<Card, 'tags'>): string | null {
  for (const tag of card.tags) {
    const parsed = parseStructuralTag(tag);
    if (parsed?.kind === 'id') return parsed.value;
  }
  return null;
}

function documentStoryIds(boards: readonly Board[]): Set<string> {
  const ids = new Set<string>();
  for (const board of boards) for (const column of board.columns) for (const card of column.items) {
    for (const tag of card.tags) {
      const parsed = parseStructuralTag(tag);
      if (parsed?.kind === 'id') ids.add(parsed.value);
    }
  }
  return ids;
}

export function findDestination(d: CandidateDestination): { boardIndex: number; columnIndex: number; column: Column } {
  const boardIndex = d.boardId ? d.boards.findIndex((b) => b.id === d.boardId) : (d.boardIndex ?? -1);
  const board = d.boards[boardIndex];
  let columnIndex = -1;
  if (board) {
    columnIndex = d.columnId ? board.columns.findIndex((c) => c.id === d.columnId) : -1;
    if (columnIndex < 0 && d.columnName != null) columnIndex = board.columns.findIndex((c) => c.name === d.columnName);
  }
  const column = board?.columns[columnIndex];
  if (!column) fail('ai.feedback.destinationGone');
  return { boardIndex, columnIndex, column };
}

export function validateCandidates(
  records: readonly CardRecord[],
  destination: CandidateDestination,
  settings: DocumentSettings,
): DraftCandidate[] {
  const { boardIndex, columnIndex, column } = findDestination(destination);
  const parsed: Card[] = records.map((r) => ({ ...readAsCard(r.source, settings), id: r.key, groupId: destination.groupId ?? null }));
  const position = Math.min(destination.position ?? column.items.length, column.items.length);
  const items = [...column.items.slice(0, position), ...parsed, ...column.items.slice(position)];
  const boards = destination.boards.map((b, i) =>
    i !== boardIndex ? b : { ...b, columns: b.columns.map((c, j) => (j === columnIndex ? { ...c, items } : c)) },
  );
  const warnings = storyWarnings(boards, settings);
  const keys = new Set(records.map((r) => r.key));
  const blocking =
    records.length > 0
      ? newIssues(destination.boards, boards, destination.activeBoard ?? boardIndex, settings).filter(isBlockingIssue)
      : [];
  const existing = documentStoryIds(destination.boards);
  const counts = new Map<string, number>();
  for (const card of parsed) {
    const id = storyIdOf(card);
    if (id) counts.set(id, (counts.get(id) ?? 0) + 1);
  }
  return records.map((record, i) => {
    const card = parsed[i]!;
    const id = storyIdOf(card);
    const idCollision = id !== null && (existing.has(id) || (counts.get(id) ?? 0) > 1) ? id : null;
    const errors = blocking
      .filter((issue) => !issue.cardId || issue.cardId === record.key || !keys.has(issue.cardId))
      .map(issueText);
    if (card.text.trim() === '' || card.kind !== 'card') errors.push('ai.feedback.cardRequired');
    try {
      checkAsWritten(record.source, card, settings);
    } catch (error) {
      if (!(error instanceof AiFailure)) throw error;
      errors.push(error.message);
    }
    const own = warnings.filter((w) => w.cardId === record.key).map((w) => ({ code: w.code, ...(w.detail ? { detail: w.detail } : {}) }));
    const blocked = idCollision !== null || errors.length > 0 || own.some((w) => BLOCKING_WARNING_CODES.has(w.code));
    return { key: record.key, source: record.source, idCollision, errors, warnings: own, blocked };
  });
}
