// Typewriter scrolling: while typing, the caret's line stays in the middle of the view rather
// than at its edge.
import { useEffect, type RefObject } from 'react';

function caretLineTop(field: HTMLTextAreaElement): number {
  const before = field.value.slice(0, field.selectionStart ?? 0);
  const lines = before.split('\n').length - 1;
  const lineHeight = parseFloat(getComputedStyle(field).lineHeight) || 20;
  return field.getBoundingClientRect().top + lines * lineHeight - field.scrollTop + lineHeight / 2;
}

export function useTypewriterScrolling(root: RefObject<HTMLElement | null>, on: boolean): void {
  useEffect(() => {
    const node = root.current;
    if (!on || !node) return;
    const scroller = node.closest<HTMLElement>('[data-composition-scroll]');
    if (!scroller) return;
    const follow = (event: Event) => {
      const field = event.target;
      if (!(field instanceof HTMLTextAreaElement)) return;
      const view = scroller.getBoundingClientRect();
      const middle = view.top + view.height / 2;
      scroller.scrollTop += caretLineTop(field) - middle;
    };
    node.addEventListener('input', follow);
    node.addEventListener('keyup', follow);
    node.addEventListener('click', follow);
    return () => {
      node.removeEventListener('input', follow);
      node.removeEventListener('keyup', follow);
      node.removeEventListener('click', follow);
    };
  }, [root, on]);
}
