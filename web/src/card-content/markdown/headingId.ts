// `{#name}` at the end of a heading gives the heading that id and is not shown.
import type { Heading, Root, Text } from 'mdast';
import { visit } from 'unist-util-visit';

const SUFFIX = /[ \t]*\{#([A-Za-z0-9][A-Za-z0-9_.:-]*)\}[ \t]*$/;

export function applyHeadingIds(tree: Root): void {
  visit(tree, 'heading', (heading: Heading) => {
    const last = heading.children[heading.children.length - 1];
    if (!last || last.type !== 'text') return;
    const m = SUFFIX.exec((last as Text).value);
    if (!m) return;
    (last as Text).value = (last as Text).value.slice(0, m.index);
    if ((last as Text).value === '') heading.children.pop();
    heading.data = { ...heading.data, hProperties: { ...heading.data?.hProperties, id: m[1]! } };
  });
}
