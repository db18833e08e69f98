// The Story Health panel's list: issues that say the same thing merged into one entry
// that names every card it concerns.
import type { Board, Card } from '../../document';
import type { HealthIssue, Severity, StoryHealthReport } from '../../story';

export interface HealthCardRef {
  id: string;
  label: string;
}

export interface HealthEntry {
  severity: Severity;
  code: string;
  source: HealthIssue['source'];
  message: string;
  hint?: string;
  cards: HealthCardRef[];
}

function cardTitle(card: Card): string {
  const line = (card.text.split('\n')[0] ?? '').trim();
  const heading = /^#{1,6}\s+(.*?)(?:\s+#+)?$/.exec(line);
  return (heading ? heading[1]! : line).trim();
}

/** "{board} / {column} · card {n}: “{title}”" for every card, with its document order. */
export function cardLabels(boards: readonly Board[]): Map<string, { label: string; order: number }> {
  const out = new Map<string, { label: string; order: number }>();
  let order = 0;
  for (const board of boards) for (const column of board.columns) {
    column.items.forEach((card, index) => {
      const title = cardTitle(card) || '(untitled)';
      out.set(card.id, { label: `${board.name} / ${column.name} · card ${index + 1}: “${title}”`, order: order++ });
    });
  }
  return out;
}

const RANK: Record<Severity, number> = { info: 0, warning: 1, error: 2 };

const DUPLICATE_ID = /nodeId "(.+)" assigned to (\d+) cards/;

function shown(issue: HealthIssue): { message: string; hint?: string; duplicate?: true } {
  const duplicate = DUPLICATE_ID.exec(issue.message);
  if (!duplicate) return { message: issue.message };
  const [, id, count] = duplicate;
  return {
    duplicate: true,
    message: `Story ID “${id}” is used by ${count} cards.`,
    hint: `These are separate stored cards, even if their text matches. Connections using “${id}” remain ambiguous. Give each card a unique #id/ tag in Inspector → Advanced and update its references when ready.`,
  };
}

export function mergeHealthIssues(report: StoryHealthReport, boards: readonly Board[]): HealthEntry[] {
  const labels = cardLabels(boards);
  const entries = new Map<string, HealthEntry & { ids: Set<string> }>();
  for (const issue of report.issues) {
    const { duplicate, ...text } = shown(issue);
    // The graph and the play check both report a shared story id: the writer sees it once.
    const key = duplicate ? JSON.stringify(['duplicate-id', text.message]) : JSON.stringify([issue.severity, issue.source, issue.code, text.message]);
    let entry = entries.get(key);
    if (!entry) {
      entry = { severity: issue.severity, code: issue.code, source: issue.source, ...text, cards: [], ids: new Set() };
      entries.set(key, entry);
    } else if (RANK[issue.severity] > RANK[entry.severity]) {
      entry.severity = issue.severity;
    }
    if (issue.cardId !== undefined && labels.has(issue.cardId)) entry.ids.add(issue.cardId);
  }
  return [...entries.values()].map(({ ids, ...entry }) => ({
    ...entry,
    cards: [...ids]
      .sort((a, b) => labels.get(a)!.order - labels.get(b)!.order)
      .map((id) => ({ id, label: labels.get(id)!.label })),
  }));
}

export function healthSummary(report: StoryHealthReport): { errors: number; warnings: number; info: number } {
  return { errors: report.counts.error, warnings: report.counts.warning, info: report.counts.info };
}
