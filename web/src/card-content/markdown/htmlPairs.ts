// Raw `<mark>` and `<u>` pairs are the only HTML a card keeps: each pair of separate inline HTML
// nodes becomes that element. All other raw HTML is dropped later in the pipeline.
import type { Html, Parent, PhrasingContent, Root, RootContent } from 'mdast';
import type { CardMarkNode } from './cardMarkdownNodes';

const OPEN = /^<(mark|u)\s*>$/i;
const CLOSE = /^<\/(mark|u)\s*>$/i;

interface Frame {
  tag: string;
  children: PhrasingContent[];
}

function pairTag(tag: string, children: PhrasingContent[]): PhrasingContent {
  const node: CardMarkNode = { type: 'cardHtmlPair', children, data: { hName: tag } };
  return node as unknown as PhrasingContent;
}

function rebuild(children: PhrasingContent[]): PhrasingContent[] {
  const stack: Frame[] = [{ tag: '', children: [] }];
  const top = () => stack[stack.length - 1]!;
  for (const child of children) {
    if (child.type === 'html') {
      const open = OPEN.exec(child.value);
      if (open) {
        stack.push({ tag: open[1]!.toLowerCase(), children: [] });
        continue;
      }
      const close = CLOSE.exec(child.value);
      if (close) {
        const tag = close[1]!.toLowerCase();
        const at = stack.map((f) => f.tag).lastIndexOf(tag);
        if (at > 0) {
          // Pairs opened inside this one end with it.
          while (stack.length > at) {
            const frame = stack.pop()!;
            top().children.push(pairTag(frame.tag, frame.children));
          }
        } else {
          // An unmatched closing tag stays as the text the writer typed.
          top().children.push({ type: 'text', value: child.value, position: child.position });
        }
        continue;
      }
    }
    top().children.push(child);
  }
  // Unclosed pairs end where the paragraph ends.
  while (stack.length > 1) {
    const frame = stack.pop()!;
    top().children.push(pairTag(frame.tag, frame.children));
  }
  return stack[0]!.children;
}

function visitParents(node: Root | RootContent): void {
  if (!('children' in node)) return;
  const parent = node as Parent;
  for (const child of parent.children) visitParents(child);
  if (parent.children.some((c) => c.type === 'html' && (OPEN.test((c as Html).value) || CLOSE.test((c as Html).value)))) {
    // Only phrasing parents hold inline HTML next to text; block HTML is never paired.
    if (node.type !== 'root' && node.type !== 'blockquote' && node.type !== 'listItem') {
      parent.children = rebuild(parent.children as PhrasingContent[]);
    }
  }
}

export function pairInlineHtmlMarks(tree: Root): void {
  visitParents(tree);
}
