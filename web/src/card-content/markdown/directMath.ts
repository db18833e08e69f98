// Mathematics for cards drawn directly: the elements the general pipeline makes of an expression,
// kept per expression. Typesetting and reading KaTeX's markup back costs many times the parse of
// the card, and the same expressions come back with every draw of a card and across cards.
import { fromHtmlIsomorphic } from 'hast-util-from-html-isomorphic';
import type { ElementContent, Root } from 'hast';
import { toJsxRuntime } from 'hast-util-to-jsx-runtime';
import katex from 'katex';
import { cloneElement, Fragment, type ReactElement } from 'react';
import { jsx, jsxs } from 'react/jsx-runtime';
import { KATEX_OPTIONS } from './pipeline';

/** Where an expression stands in a card's element tree until it becomes React elements. */
export interface MathSlot {
  type: 'cardMath';
  value: string;
  display: boolean;
}

const CAPACITY = 2_000;
const made = new Map<string, ReactElement>();

// As rehype-katex does it: strict first, then KaTeX's own error rendering, then an error span.
function typeset(value: string, displayMode: boolean): ElementContent[] {
  let html: string;
  try {
    html = katex.renderToString(value, { ...KATEX_OPTIONS, displayMode, throwOnError: true });
  } catch (error) {
    try {
      html = katex.renderToString(value, { ...KATEX_OPTIONS, displayMode, strict: 'ignore', throwOnError: false });
    } catch {
      return [
        {
          type: 'element',
          tagName: 'span',
          properties: { className: ['katex-error'], style: 'color:#cc0000', title: String(error) },
          children: [{ type: 'text', value }],
        },
      ];
    }
  }
  return fromHtmlIsomorphic(html, { fragment: true }).children as ElementContent[];
}

export function mathElement(slot: MathSlot, key: string): ReactElement {
  const id = `${slot.display ? 'd' : 'i'}:${slot.value}`;
  let element = made.get(id);
  if (!element) {
    const root: Root = { type: 'root', children: typeset(slot.value, slot.display) };
    element = toJsxRuntime(root, { Fragment, jsx, jsxs, ignoreInvalidStyle: true, passKeys: true }) as ReactElement;
    made.set(id, element);
    if (made.size > CAPACITY) made.delete(made.keys().next().value!);
  }
  return cloneElement(element, { key });
}
