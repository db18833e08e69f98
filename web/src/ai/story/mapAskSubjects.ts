// The map's Ask subjects beyond the selection: Story Health findings, the relationship of two
// selected nodes, and the route of one story node, each with the context text the model gets.
import type { NarrativeAnalysis } from '../../story';
import type { HealthIssue } from '../../story/playDocument';
import type { MapScope } from '../workspace/mapRequests';
import type { AiRequest } from '../workspace/requests';

export type AskSubject = 'selection' | 'health' | 'relationship' | 'route';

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

export function askSubjects(analysis: NarrativeAnalysis, selectedIds: readonly string[], scope: MapScope): AskSubject[] {
  const subjects: AskSubject[] = ['selection'];
  if (relevantIssues(analysis.health.issues, selectedIds, scope.cardIds).length > 0) subjects.push('health');
  if (selectedIds.length === 2) subjects.push('relationship');
  if (routeOf(analysis, selectedIds) !== null) subjects.push('route');
  return subjects;
}

type Translate = (key: string, values?: Record<string, unknown>) => string;

/** The ask request of a subject other than the selection, built on the selection's request. */
export function subjectRequest(base: AiRequest, subject: Exclude<AskSubject, 'selection'>, analysis: NarrativeAnalysis, selectedIds: readonly string[], scope: MapScope, t: Translate): AiRequest {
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
