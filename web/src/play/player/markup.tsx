// The inline markup of story lines: **bold**, ~~struck~~, <u>underlined</u>, *italic* and _italic_
// (underscores only where they do not touch a word). Nested; the earliest match in the text wins.
import type { ReactNode } from 'react';

type Kind = 'strong' | 'del' | 'u' | 'em';
export type MarkupNode = string | { kind: Kind; children: MarkupNode[] };

const RULES: { kind: Kind; pattern: RegExp }[] = [
  { kind: 'strong', pattern: /\*\*([\s\S]+?)\*\*/u },
  { kind: 'del', pattern: /~~([\s\S]+?)~~/u },
  { kind: 'u', pattern: /<u>([\s\S]+?)<\/u>/u },
  { kind: 'em', pattern: /\*([\s\S]+?)\*/u },
  { kind: 'em', pattern: /(?<![\p{L}\p{N}_])_([\s\S]+?)_(?![\p{L}\p{N}_])/u },
];

export function parseMarkup(text: string): MarkupNode[] {
  const out: MarkupNode[] = [];
  let rest = text;
  while (rest !== '') {
    let best: { kind: Kind; at: number; length: number; inner: string } | null = null;
    for (const rule of RULES) {
      const m = rule.pattern.exec(rest);
      // Rules listed first win a tie, so "**" is bold before it is two italics.
      if (m && (best === null || m.index < best.at)) best = { kind: rule.kind, at: m.index, length: m[0].length, inner: m[1]! };
    }
    if (!best) {
      out.push(rest);
      break;
    }
    if (best.at > 0) out.push(rest.slice(0, best.at));
    out.push({ kind: best.kind, children: parseMarkup(best.inner) });
    rest = rest.slice(best.at + best.length);
  }
  return out;
}

function render(nodes: MarkupNode[], key: string): ReactNode[] {
  return nodes.map((n, i) => {
    if (typeof n === 'string') return n;
    const Tag = n.kind;
    return <Tag key={`${key}.${i}`}>{render(n.children, `${key}.${i}`)}</Tag>;
  });
}

export function Markup({ text }: { text: string }) {
  return <>{render(parseMarkup(text), 'm')}</>;
}
