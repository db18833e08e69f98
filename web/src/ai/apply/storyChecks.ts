// Story Health as the AI checks see it: before and after a change, and which issues block it.
import type { Board, DocumentSettings } from '../../document';
import { commentNamespace } from '../../document/playModeSettings';
import { computeStoryHealth } from '../../play/storyHealth';
import { analyzeNarrative } from '../../story/narrative';
import type { HealthIssue, StoryHealthReport } from '../../story/playDocument';
import { inheritGroupTags, normalizeStoryNodes, type NormalizationWarning } from '../../story/storyNodes';
import { fail } from './failure';

/** Cards and groups over all boards above which generated changes are refused. */
export const STRUCTURAL_LIMIT = 5000;

export type HealthSettings = Pick<DocumentSettings, 'playMode' | 'cardSyntax' | 'storyCues' | 'storyCuePreferences'>;

const BLOCKING_CODES = new Set([
  'duplicate-id', 'unresolved-from', 'unknown-type', 'cycle-detected', 'multi-layer', 'multi-route', 'no-layer',
  'play-unguarded-branch',
]);

/** Warnings of the candidate checks that block a candidate. */
export const BLOCKING_WARNING_CODES = new Set([
  'duplicate-id', 'unresolved-from', 'unknown-type', 'cycle-detected', 'multi-layer', 'multi-route', 'no-layer',
]);

export function countItems(boards: readonly Board[]): number {
  let n = 0;
  for (const board of boards) for (const column of board.columns) n += column.items.length;
  return n;
}

export const isLargeDocument = (boards: readonly Board[]): boolean => countItems(boards) > STRUCTURAL_LIMIT;

/** One board holding every column of every board, as the story validation reads a document. */
export function wholeDocumentBoard(boards: readonly Board[]): Board | null {
  const first = boards[0];
  if (!first) return null;
  return { ...first, columns: boards.flatMap((b) => b.columns) };
}

export function storyWarnings(boards: readonly Board[], settings: Pick<DocumentSettings, 'playMode'>): NormalizationWarning[] {
  const board = wholeDocumentBoard(boards);
  if (!board) return [];
  return normalizeStoryNodes(inheritGroupTags(board, commentNamespace(settings.playMode))).warnings;
}

export function storyHealthOf(boards: readonly Board[], activeBoard: number, settings: HealthSettings): StoryHealthReport {
  if (isLargeDocument(boards)) fail('ai.feedback.largeMutation');
  if (boards.length === 0) return { issues: [], counts: { error: 0, warning: 0, info: 0 }, hasErrors: false, hasWarnings: false };
  const analysis = analyzeNarrative(boards, Math.min(activeBoard, boards.length - 1), settings);
  return computeStoryHealth(analysis.doc, storyWarnings(boards, settings));
}

const issueKey = (i: HealthIssue) => JSON.stringify([i.source, i.code, i.cardId ?? null, i.nodeId ?? null, i.message]);

export function newIssues(
  before: readonly Board[],
  after: readonly Board[],
  activeBoard: number,
  settings: HealthSettings,
): HealthIssue[] {
  const known = new Set(storyHealthOf(before, activeBoard, settings).issues.map(issueKey));
  return storyHealthOf(after, activeBoard, settings).issues.filter((issue) => !known.has(issueKey(issue)));
}

export const isBlockingIssue = (issue: Pick<HealthIssue, 'severity' | 'code'>): boolean =>
  issue.severity === 'error' || BLOCKING_CODES.has(issue.code);

export const issueText = (issue: Pick<HealthIssue, 'code' | 'message'>): string => `${issue.code}: ${issue.message}`;
