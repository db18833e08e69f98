// What a moved section takes with it: the link and footnote definitions it uses, and the
// internal links that named it by card and section.
import type { Board, Card } from '../document';

export interface Definition {
  label: string;
  line: string;
  lineIndex: number;
}

const DEFINITION = /^ {0,3}\[(\^?)([^\]]+)\]:[ \t]*(.*)$/;

export const normalizeLabel = (label: string) => label.trim().replace(/\s+/g, ' ').toLowerCase();

export function definitions(lines: readonly string[], skip: (i: number) => boolean = () => false): Map<string, Definition> {
  const found = new Map<string, Definition>();
  lines.forEach((line, i) => {
    if (skip(i)) return;
    const m = DEFINITION.exec(line);
    if (!m) return;
    const label = `${m[1]}${normalizeLabel(m[2]!)}`;
    if (!found.has(label)) found.set(label, { label, line, lineIndex: i });
  });
  return found;
}

/** The definition labels a text uses: `[text][label]`, `[label][]`, `[label]` and `[^note]`. */
export function usedLabels(text: string, known: ReadonlySet<string>): Set<string> {
  const used = new Set<string>();
  for (const m of text.matchAll(/\[\^([^\]]+)\](?!:)/g)) used.add(`^${normalizeLabel(m[1]!)}`);
  for (const m of text.matchAll(/\]\[([^\]^]+)\]/g)) used.add(normalizeLabel(m[1]!));
  for (const m of text.matchAll(/\[([^\]^][^\]]*)\](?![:(\[])/g)) {
    const label = normalizeLabel(m[1]!);
    if (known.has(label)) used.add(label);
  }
  return used;
}

const escape = (text: string) => text.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');

function sectionLinkPattern(linkId: string, slug: string, flags = 'g'): RegExp {
  // A same-document target: `#^id/section` (the caret may be percent-encoded).
  return new RegExp(`(\\]\\(\\s*<?|\\{\\{\\s*)#(\\^|%5[eE])${escape(linkId)}/${escape(slug)}(?=[\\s)>}])`, flags);
}

export function mentionsSection(boards: readonly Board[], linkId: string, slug: string): boolean {
  const pattern = sectionLinkPattern(linkId, slug, '');
  return boards.some((b) => b.columns.some((c) => c.items.some((card) => pattern.test(card.text))));
}

/** Links to `#^from/slug` become links to `#^to/slug`; answers the card with its new text. */
export function retargetSectionLinks(card: Card, fromLinkId: string, toLinkId: string, slug: string): Card {
  const pattern = sectionLinkPattern(fromLinkId, slug);
  const text = card.text.replace(pattern, (_m, lead: string, caret: string) => `${lead}#${caret}${toLinkId}/${slug}`);
  return text === card.text ? card : { ...card, text };
}
