// The map's Ask subjects beyond the selection: the path walked in the linear view or its order,
// Story Health findings, the relationship of two selected nodes, and the route of one story
// node, each with the context text the model gets.
import type { NarrativeAnalysis } from '../../story';
import type { HealthIssue } from '../../story/playDocument';
import type { ReadingPath } from '../../story-map/reader/storyPath';
import type { MapScope } from '../workspace/mapRequests';
import type { AiRequest } from '../workspace/requests';

export type AskSubject = 'selection' | 'path' | 'reader' | 'health' | 'relationship' | 'route';

/** What the linear view shows, and how far the map's story analysis is. */
export interface MapReading {
  /** The story path read in the linear view, when one is read. */
  path: ReadingPath | null;
  /** The order of the passages the linear view shows when it reads no path. */
  order: readonly string[] | null;
  analysis: 'ready' | 'pending' | 'failed';
}

const walked = (reading: MapReading | null | undefined): reading is MapReading & { path: ReadingPath } => !!reading?.path && reading.path.steps.length > 0;
const ordered = (reading: MapReading | null | undefined) => !walked(reading) && !!reading?.order && reading.order.length > 0;

/** Why a subject cannot be asked about now, as a text key; null when it can. */
export function subjectRefusal(subject: AskSubject, reading: MapReading | null | undefined): string | null {
  if (subject !== 'path') return null;
  if (reading?.analysis === 'failed') return 'ai.map.pathUnavailable';
  if (reading?.analysis !== 'ready') return 'storyTools.analysis.preparing';
  return null;
}

export const PATH_HEADER = 'Observed reader path (only this sequence was visited; other incoming branches are alternatives):';
export const ORDER_HEADER = 'Reader document order (not an observed playable path): ';

export function pathContext(path: ReadingPath): string {
  const visits = path.steps.map((step) =>
    [
      `[card:${step.cardId}] visit ${step.visitKey}`,
      step.text,
      `Variables after this beat: ${JSON.stringify(step.variables)}`,
      `Available choices: ${JSON.stringify(step.choices.map((c) => ({ id: c.id ?? null, text: c.text, target: c.target })))}`,
    ].join('\n'),
  );
  return `${PATH_HEADER}\n${visits.join('\n\n')}`;
}

export const orderContext = (cardIds: readonly string[]) => ORDER_HEADER + cardIds.map((id) => `[card:${id}]`).join(' → ');

/** Findings the health subject is about: those without a card or on the selection's cards; all when nothing is selected. */
export function relevantIssues(issues: readonly HealthIssue[], selectedIds: readonly string[], cardIds: readonly string[]): HealthIssue[] {
  if (selectedIds.length === 0) return [...issues];
  const ids = new Set(cardIds);
  return issues.filter((i) => i.cardId === undefined || ids.has(i.cardId));
}

function routeOf(analysis: NarrativeAnalysis, selectedIds: readonly string[]): string | null {
  if (selectedIds.length !== 1) return null;
  return analysis.graph.nodes.find((n) => n.cardId === selectedIds[0] && n.layer === 'story')?.route ?? null;
}

/**
 * The subjects offered, in menu order; the linear view's subjects only when its reading is given.
 * Story Health findings come from `health` (the selection's own analysis when there is one).
 */
export function askSubjects(
  analysis: NarrativeAnalysis,
  selectedIds: readonly string[],
  scope: MapScope,
  reading?: MapReading | null,
  health: NarrativeAnalysis = analysis,
): AskSubject[] {
  const subjects: AskSubject[] = ['selection'];
  if (walked(reading)) subjects.push('path');
  if (ordered(reading)) subjects.push('reader');
  if (relevantIssues(health.health.issues, selectedIds, scope.cardIds).length > 0) subjects.push('health');
  if (selectedIds.length === 2) subjects.push('relationship');
  if (routeOf(analysis, selectedIds) !== null) subjects.push('route');
  return subjects;
}

type Translate = (key: string, values?: Record<string, unknown>) => string;

/** The ask request of a subject other than the selection, built on the selection's request. */
export function subjectRequest(
  base: AiRequest,
  subject: Exclude<AskSubject, 'selection'>,
  analysis: NarrativeAnalysis,
  selectedIds: readonly string[],
  scope: MapScope,
  t: Translate,
  reading?: MapReading | null,
): AiRequest {
  if (subject === 'path') {
    if (!walked(reading)) throw new Error('No reading path was walked.');
    const cardIds = [...new Set(reading.path.steps.map((s) => s.cardId))];
    return { ...base, scopeKind: 'path', contextKind: 'reading_path', cardIds, contextText: pathContext(reading.path) };
  }
  if (subject === 'reader') {
    const cardIds = [...(reading?.order ?? [])];
    return { ...base, scopeKind: 'cards', contextKind: 'reader_order', cardIds, contextText: orderContext(cardIds) };
  }
  if (subject === 'health') {
    const issues = relevantIssues(analysis.health.issues, selectedIds, scope.cardIds).map((i) => ({ code: i.code, severity: i.severity, message: i.message, cardId: i.cardId ?? null }));
    return { ...base, scopeKind: 'diagnostic', contextKind: 'story_health', contextText: `Verified Story Health diagnostics:\n${JSON.stringify(issues)}`, instruction: t('ai.map.diagnosticQuestion') };
  }
  if (subject === 'relationship') {
    const [a, b] = selectedIds as [string, string];
    const edges = analysis.edges
      .filter((e) => (e.source === a && e.target === b) || (e.source === b && e.target === a))
      .map((e) => ({ source: e.source, target: e.target, kind: e.kind, label: e.label }));
    return { ...base, scopeKind: 'edge', contextKind: 'relationship', contextText: `Selected relationship endpoints: ${a}, ${b}\n${JSON.stringify(edges)}`, instruction: t('ai.map.edgeQuestion') };
  }
  const route = routeOf(analysis, selectedIds)!;
  const cardIds = [...new Set(analysis.graph.nodes.filter((n) => n.layer === 'story' && n.route === route).map((n) => n.cardId))];
  return { ...base, scopeKind: 'route', contextKind: 'route', cardIds, contextText: `Route: ${route}\n${cardIds.map((id) => `[card:${id}]`).join('\n')}` };
}
