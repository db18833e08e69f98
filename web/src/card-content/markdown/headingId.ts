// `{#name}` at the end of a heading gives the heading that id and is not shown.
import type { Heading, Nodes, Root, Text } from 'mdast';

const SUFFIX = /[ \t]*\{#([A-Za-z0-9][A-Za-z0-9_.:-]*)\}[ \t]*$/;

// Headings hold no headings and their text never makes one, so the walk does not enter them.
function eachHeading(node: Nodes, visit: (heading: Heading) => void): void {
  if (node.type === 'heading') visit(node);
  else if ('children' in node) for (const child of node.children) eachHeading(child, visit);
}

export function applyHeadingIds(tree: Root): void {
  eachHeading(tree, (heading) => {
    const last = heading.children[heading.children.length - 1];
    if (!last || last.type !== 'text') return;
    const m = SUFFIX.exec((last as Text).value);
    if (!m) return;
    (last as Text).value = (last as Text).value.slice(0, m.index);
    if ((last as Text).value === '') heading.children.pop();
    heading.data = { ...heading.data, hProperties: { ...heading.data?.hProperties, id: m[1]! } };
  });
}
