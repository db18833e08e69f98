// Hast adjustments for the card face: smaller heading scale, inline paragraphs on compact faces,
// scrolling tables and source offsets on text runs.
import type { Element, ElementContent, Root, RootContent, Text } from 'hast';

const HEADING = /^h([1-6])$/;
const SHOWN_AS: Record<string, string> = { '1': 'h3', '2': 'h4', '3': 'h5', '4': 'h6', '5': 'h6', '6': 'h6' };

export interface CardElementOptions {
  compact: boolean;
  /** Maps an offset in the rendered text to an offset in the card text; absent when not tracking. */
  sourceOffset?: (offset: number, isEnd: boolean) => number;
}

function addClass(element: Element, name: string): void {
  const current: unknown = element.properties.className;
  const list = Array.isArray(current) ? current.map(String) : typeof current === 'string' ? current.split(' ') : [];
  element.properties.className = [...list, name];
}

function trackText(text: Text, map: (offset: number, isEnd: boolean) => number): ElementContent {
  const start = text.position?.start.offset;
  const end = text.position?.end.offset;
  if (start === undefined || end === undefined || text.value.trim() === '') return text;
  return {
    type: 'element',
    tagName: 'span',
    properties: { dataCardSourceStart: String(map(start, false)), dataCardSourceEnd: String(map(end, true)) },
    children: [text],
  };
}

function transform(parent: Root | Element, options: CardElementOptions, inTable: boolean): void {
  parent.children = parent.children.map((child): RootContent => {
    if (child.type === 'text') {
      return options.sourceOffset && !inTable ? trackText(child, options.sourceOffset) : child;
    }
    if (child.type !== 'element') return child;
    const heading = HEADING.exec(child.tagName);
    if (heading) {
      child.tagName = SHOWN_AS[heading[1]!]!;
      child.properties.dataMdLevel = heading[1]!;
      addClass(child, `kanban-md-h${heading[1]}`);
    } else if (child.tagName === 'img') {
      // The URL filter may drop the source; the image's name still comes from it.
      child.properties.dataOriginalSrc = String(child.properties.src ?? '');
    } else if (child.tagName === 'p' && options.compact) {
      child.tagName = 'span';
      addClass(child, 'kanban-md-inline-paragraph');
    }
    const isTableStructure = ['table', 'thead', 'tbody', 'tr'].includes(child.tagName);
    transform(child, options, isTableStructure);
    if (child.tagName === 'table') {
      return { type: 'element', tagName: 'div', properties: { className: ['kanban-md-table-scroll'] }, children: [child] };
    }
    return child;
  }) as typeof parent.children;
}

/** The adjustments applied to a tree in place. */
export function cardElementsTransform(tree: Root, options: CardElementOptions): void {
  transform(tree, options, false);
}

export function rehypeCardElements(options: CardElementOptions) {
  return () => (tree: Root) => cardElementsTransform(tree, options);
}
