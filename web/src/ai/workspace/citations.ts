// Citations in an answer: "[card:ID]" becomes a link only for cards of this document that the
// sent messages cited; everything else stays as the model wrote it.
import type { Board } from '../../document';
import { cardTitle } from '../editPlans/rules';

export const CARD_LINK_PREFIX = '#tessmarch-card:';

const BRACKET = /\[\s*(card:[^\]\n]+)\]/g;
const ID_IN_MESSAGES = /card:([^\s\],;)]+)/g;
const LABEL_LIMIT = 60;

/** Card ids the sent messages mention as "card:ID". */
export function citedInMessages(messages: readonly { content: string }[]): Set<string> {
  const ids = new Set<string>();
  for (const m of messages) for (const match of m.content.matchAll(ID_IN_MESSAGES)) ids.add(match[1]!);
  return ids;
}

export function cardLabels(boards: readonly Board[]): Map<string, string> {
  const labels = new Map<string, string>();
  for (const b of boards) for (const c of b.columns) for (const i of c.items) labels.set(i.id, cardTitle(i, LABEL_LIMIT) || i.id);
  return labels;
}

const escapeLabel = (label: string) => label.replace(/[\\[\]*_`~<>]/g, (ch) => `\\${ch}`);

function replaceCitations(answer: string, allowed: ReadonlySet<string>, labels: ReadonlyMap<string, string>, render: (id: string, label: string) => string): string {
  return answer.replace(BRACKET, (whole, inner: string) => {
    const parts = inner.split(/[,;]/).map((p) => p.trim());
    if (!parts.every((p) => p.startsWith('card:'))) return whole;
    const ids = parts.map((p) => p.slice('card:'.length).trim());
    if (!ids.every((id) => allowed.has(id) && labels.has(id))) return whole;
    return ids.map((id) => render(id, labels.get(id)!)).join(', ');
  });
}

/** The answer's Markdown with each known citation written as a card link. */
export function linkCitations(answer: string, allowed: ReadonlySet<string>, labels: ReadonlyMap<string, string>): string {
  return replaceCitations(answer, allowed, labels, (id, label) => `[${escapeLabel(label)}](${CARD_LINK_PREFIX}${encodeURIComponent(id)})`);
}

/** The answer for the clipboard: citations by their card labels. */
export function citationsAsLabels(answer: string, allowed: ReadonlySet<string>, labels: ReadonlyMap<string, string>): string {
  return replaceCitations(answer, allowed, labels, (_id, label) => label);
}

export function cardIdOfLink(href: string | undefined): string | null {
  if (!href?.startsWith(CARD_LINK_PREFIX)) return null;
  try {
    return decodeURIComponent(href.slice(CARD_LINK_PREFIX.length));
  } catch {
    return null;
  }
}
