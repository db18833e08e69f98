// Footnotes for cards drawn directly: the calls and the closing list the general pipeline makes,
// with the card's own id prefix so two cards on one page keep their links apart.
import type { Element, ElementContent, Properties } from 'hast';
import type { FootnoteDefinition, FootnoteReference, Nodes, Parent } from 'mdast';
import { normalizeUri } from './normalizeUri';

type Child = ElementContent;

export interface FootnoteState {
  prefix: string;
  byId: Map<string, FootnoteDefinition>;
  order: string[];
  counts: Map<string, number>;
}

export interface FootnoteTools {
  all: (parent: Parent) => Child[];
  wrap: (nodes: Child[], loose: boolean) => Child[];
  patch: (from: Nodes, to: Element) => Element;
}

const element = (tagName: string, properties: Properties, children: Child[]): Element => ({ type: 'element', tagName, properties, children });
const text = (value: string): Child => ({ type: 'text', value });

/** The definitions of a tree, the first of each identifier winning. */
export function footnoteState(tree: Nodes, prefix: string): FootnoteState {
  const byId = new Map<string, FootnoteDefinition>();
  const visit = (node: Nodes) => {
    if (node.type === 'footnoteDefinition') {
      const id = String(node.identifier).toUpperCase();
      if (!byId.has(id)) byId.set(id, node);
    }
    if ('children' in node) for (const child of node.children) visit(child as Nodes);
  };
  visit(tree);
  return { prefix, byId, order: [], counts: new Map() };
}

export function footnoteCall(node: FootnoteReference, state: FootnoteState, tools: FootnoteTools): Element {
  const id = String(node.identifier).toUpperCase();
  const safeId = normalizeUri(id.toLowerCase());
  const index = state.order.indexOf(id);
  let counter: number;
  let reuse = state.counts.get(id);
  if (reuse === undefined) {
    reuse = 0;
    state.order.push(id);
    counter = state.order.length;
  } else counter = index + 1;
  reuse += 1;
  state.counts.set(id, reuse);
  const link = element(
    'a',
    {
      href: `#${state.prefix}fn-${safeId}`,
      id: `${state.prefix}fnref-${safeId}${reuse > 1 ? `-${reuse}` : ''}`,
      dataFootnoteRef: true,
      ariaDescribedBy: ['footnote-label'],
    },
    [text(String(counter))],
  );
  return tools.patch(node, element('sup', {}, [tools.patch(node, link)]));
}

function backReferences(state: FootnoteState, id: string, safeId: string, referenceIndex: number): Child[] {
  const out: Child[] = [];
  const counts = state.counts.get(id) ?? 0;
  for (let re = 1; re <= counts; re++) {
    if (out.length > 0) out.push(text(' '));
    const content: Child[] = [text('↩')];
    if (re > 1) content.push(element('sup', {}, [text(String(re))]));
    out.push(
      element(
        'a',
        {
          href: `#${state.prefix}fnref-${safeId}${re > 1 ? `-${re}` : ''}`,
          dataFootnoteBackref: '',
          ariaLabel: `Back to reference ${referenceIndex + 1}${re > 1 ? `-${re}` : ''}`,
          className: ['data-footnote-backref'],
        },
        content,
      ),
    );
  }
  return out;
}

/** The list of the notes called, in the order of their first call; null without any. */
export function footnoteSection(state: FootnoteState, tools: FootnoteTools): Element | null {
  const contents: Child[][] = [];
  for (let i = 0; i < state.order.length; i++) {
    const definition = state.byId.get(state.order[i]!);
    if (definition) contents[i] = tools.all(definition);
  }
  const items: Child[] = [];
  for (let i = 0; i < state.order.length; i++) {
    const definition = state.byId.get(state.order[i]!);
    if (!definition) continue;
    const content = contents[i] ?? [];
    const id = String(definition.identifier).toUpperCase();
    const safeId = normalizeUri(id.toLowerCase());
    const back = backReferences(state, id, safeId, i);
    const tail = content[content.length - 1];
    if (tail && tail.type === 'element' && tail.tagName === 'p') {
      const last = tail.children[tail.children.length - 1];
      if (last && last.type === 'text') last.value += ' ';
      else tail.children.push(text(' '));
      tail.children.push(...back);
    } else content.push(...back);
    items.push(tools.patch(definition, element('li', { id: `${state.prefix}fn-${safeId}` }, tools.wrap(content, true))));
  }
  if (items.length === 0) return null;
  return element('section', { dataFootnotes: true, className: ['footnotes'] }, [
    element('h2', { className: ['sr-only'], id: 'footnote-label' }, [text('Footnotes')]),
    text('\n'),
    element('ol', {}, tools.wrap(items, true)),
    text('\n'),
  ]);
}
