// Measures a column header and answers how many of its tools fit beside the start of the name.
import { useCallback, useLayoutEffect, useRef, useState, type RefObject } from 'react';
import { MIN_NAME_EMS, inlineToolCount, titleRoom } from './model/headerTools';

const px = (value: string) => parseFloat(value) || 0;

/**
 * `toolIds` are the header's tools in order; the header marks each tool button with data-tool,
 * the actions button with data-header-actions. `contentKey` changes whenever the name or the
 * count changes. A header that is not laid out (hidden, or no layout at all) shows every tool.
 */
export function useHeaderToolFit(header: RefObject<HTMLElement | null>, toolIds: string[], contentKey: string): number {
  const [shown, setShown] = useState(toolIds.length);
  // Widths stay known for tools that moved behind the actions button.
  const widths = useRef(new Map<string, number>());
  const idsKey = toolIds.join(' ');

  const measure = useCallback(() => {
    const el = header.current;
    const ids = idsKey ? idsKey.split(' ') : [];
    if (!el || el.clientWidth === 0) {
      setShown(ids.length);
      return;
    }
    const style = getComputedStyle(el);
    const inner = el.clientWidth - px(style.paddingLeft) - px(style.paddingRight);
    el.querySelectorAll<HTMLElement>('[data-tool]').forEach((button) => {
      if (button.offsetWidth > 0) widths.current.set(button.dataset.tool!, button.offsetWidth);
    });
    const actions = el.querySelector<HTMLElement>('[data-header-actions]');
    const known = [...widths.current.values()];
    const fallback = Math.max(actions?.offsetWidth ?? 0, ...known, 1.75 * px(style.fontSize));
    const name = el.querySelector<HTMLElement>('.board-column-name, .board-column-rename');
    const count = el.querySelector<HTMLElement>('.board-column-count');
    const title = el.querySelector<HTMLElement>('.board-column-title');
    const tools = el.querySelector<HTMLElement>('.board-column-tools');
    const minName = MIN_NAME_EMS * px(name ? getComputedStyle(name).fontSize : style.fontSize);
    // A rename field takes what it is given, so it counts as a long name.
    const nameWidth = name?.tagName === 'INPUT' ? minName : (name?.scrollWidth ?? 0);
    setShown(
      inlineToolCount({
        inner,
        title: titleRoom(nameWidth, minName, count?.offsetWidth ?? 0, title ? px(getComputedStyle(title).columnGap) : 0),
        titleGap: px(style.columnGap),
        toolGap: tools ? px(getComputedStyle(tools).columnGap) : 0,
        toolWidths: ids.map((id) => widths.current.get(id) ?? fallback),
        actionsWidth: actions?.offsetWidth || fallback,
      }),
    );
  }, [header, idsKey]);

  useLayoutEffect(measure, [measure, contentKey]);

  useLayoutEffect(() => {
    const el = header.current;
    if (!el || typeof ResizeObserver === 'undefined') return;
    // The header's own width and the title's font size (text scale) both change the fit.
    const observer = new ResizeObserver(() => measure());
    observer.observe(el);
    const title = el.querySelector('.board-column-title');
    if (title) observer.observe(title);
    return () => observer.disconnect();
  }, [header, measure]);

  return Math.min(shown, toolIds.length);
}
