// The tree as the rows the panel draws: depth-first through the expanded nodes, or through the
// nodes a search keeps, each row with its place among its siblings and its highlighted ranges.
import type { OutlineNode } from './tree';

export interface Expansion {
  all: boolean | null;
  overrides: Record<string, boolean>;
}

export interface OutlineRow {
  node: OutlineNode;
  depth: number;
  parentKey: string | null;
  expandable: boolean;
  expanded: boolean;
  position: number;
  siblings: number;
  ranges: Array<[number, number]>;
}

export const NO_EXPANSION: Expansion = { all: null, overrides: {} };

export function isExpanded(node: OutlineNode, expansion: Expansion, activeBoardId: string | null): boolean {
  const own = expansion.overrides[node.key];
  if (own !== undefined) return own;
  if (expansion.all !== null) return expansion.all;
  return node.kind === 'board' && node.boardId === activeBoardId;
}

/** Folds text the way searches compare it: decomposed, without combining marks, lower case. */
export function fold(text: string): { folded: string; map: number[] } {
  let folded = '';
  const map: number[] = [];
  let i = 0;
  for (const ch of text) {
    const part = ch.normalize('NFD').replace(/[\u0300-\u036f]/g, '').toLowerCase();
    for (let k = 0; k < part.length; k++) {
      folded += part[k];
      map.push(i);
    }
    i += ch.length;
  }
  map.push(i);
  return { folded, map };
}

export function searchTokens(query: string): string[] {
  return fold(query).folded.split(/\s+/).filter((t) => t !== '');
}

/** Ranges of the label (in its own characters) that any token covers, merged. */
export function matchRanges(label: string, tokens: readonly string[]): Array<[number, number]> {
  if (tokens.length === 0) return [];
  const { folded, map } = fold(label);
  const raw: Array<[number, number]> = [];
  for (const token of tokens) {
    let at = folded.indexOf(token);
    while (at >= 0) {
      raw.push([map[at]!, map[at + token.length]!]);
      at = folded.indexOf(token, at + 1);
    }
  }
  raw.sort((a, b) => a[0] - b[0]);
  const merged: Array<[number, number]> = [];
  for (const r of raw) {
    const last = merged[merged.length - 1];
    if (last && r[0] <= last[1]) last[1] = Math.max(last[1], r[1]);
    else merged.push([...r]);
  }
  return merged;
}

/**
 * With a search: the nodes kept are those that match, those inside a matching board, column or
 * group, and the ancestors of kept nodes. Answers the kept keys and the number of matches.
 */
export function searchKeep(roots: readonly OutlineNode[], tokens: readonly string[]): { kept: Set<string>; matches: number } {
  const kept = new Set<string>();
  let matches = 0;
  const visit = (node: OutlineNode, insideMatch: boolean): boolean => {
    const hit = matchRanges(node.label, tokens).length > 0;
    if (hit) matches++;
    const container = node.kind === 'board' || node.kind === 'column' || node.kind === 'group';
    let keep = hit || insideMatch;
    for (const child of node.children) if (visit(child, insideMatch || (hit && container))) keep = true;
    if (keep) kept.add(node.key);
    return keep;
  };
  for (const root of roots) visit(root, false);
  return { kept, matches };
}

export function flattenRows(roots: readonly OutlineNode[], options: { expansion: Expansion; searchExpansion?: Expansion; query: string; activeBoardId: string | null }): { rows: OutlineRow[]; matches: number } {
  const tokens = searchTokens(options.query);
  const searching = tokens.length > 0;
  const { kept, matches } = searching ? searchKeep(roots, tokens) : { kept: null, matches: 0 };
  const expansion = searching ? (options.searchExpansion ?? { all: true, overrides: {} }) : options.expansion;
  const rows: OutlineRow[] = [];
  const walk = (nodes: readonly OutlineNode[], depth: number, parentKey: string | null) => {
    const shown = kept ? nodes.filter((n) => kept.has(n.key)) : nodes;
    shown.forEach((node, position) => {
      const children = kept ? node.children.filter((c) => kept.has(c.key)) : node.children;
      const expandable = children.length > 0;
      const expanded = expandable && (searching ? expansion.overrides[node.key] ?? true : isExpanded(node, expansion, options.activeBoardId));
      rows.push({ node, depth, parentKey, expandable, expanded, position, siblings: shown.length, ranges: matchRanges(node.label, tokens) });
      if (expanded) walk(node.children, depth + 1, node.key);
    });
  };
  walk(roots, 0, null);
  return { rows, matches };
}
