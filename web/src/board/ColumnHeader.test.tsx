import { fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { initTranslations } from '../i18n';
import { HashIcon } from '../icons';
import { ColumnHeader, type ColumnTool } from './ColumnHeader';

initTranslations('en');

const TOOL_IDS = ['width', 'collapse', 'aiDraft', 'read', 'count', 'export', 'sort'];
const tools: ColumnTool[] = TOOL_IDS.map((id) => ({ id, label: `Tool ${id}`, icon: HashIcon, onClick: vi.fn() }));

// jsdom lays nothing out, so the header's boxes are given: tool buttons 19 px, the actions
// button 21 px, the count 8 px, the whole name 90 px in a 13.6 px font, 8 px padding, 4 px gaps.
let headerWidth = 0;
function box(el: HTMLElement, of: 'client' | 'offset' | 'scroll'): number {
  if (of === 'client') return el.classList.contains('board-column-header') ? headerWidth : 0;
  if (of === 'scroll') return el.classList.contains('board-column-name') ? 90 : 0;
  if (el.hasAttribute('data-tool')) return 19;
  if (el.hasAttribute('data-header-actions')) return 21;
  return el.classList.contains('board-column-count') ? 8 : 0;
}
const style: Record<string, string> = { paddingLeft: '8px', paddingRight: '8px', columnGap: '4px', fontSize: '13.6px' };

beforeEach(() => {
  vi.spyOn(HTMLElement.prototype, 'clientWidth', 'get').mockImplementation(function (this: HTMLElement) {
    return box(this, 'client');
  });
  vi.spyOn(HTMLElement.prototype, 'offsetWidth', 'get').mockImplementation(function (this: HTMLElement) {
    return box(this, 'offset');
  });
  vi.spyOn(Element.prototype, 'scrollWidth', 'get').mockImplementation(function (this: Element) {
    return box(this as HTMLElement, 'scroll');
  });
  const real = window.getComputedStyle.bind(window);
  vi.spyOn(window, 'getComputedStyle').mockImplementation((el, pseudo) => {
    const computed = real(el, pseudo);
    return new Proxy(computed, {
      get: (target, key) => {
        if (typeof key === 'string' && key in style) return style[key];
        const value = Reflect.get(target, key, target) as unknown;
        return typeof value === 'function' ? value.bind(target) : value;
      },
    });
  });
});
afterEach(() => vi.restoreAllMocks());

function show(compact: boolean) {
  const onOpenActions = vi.fn();
  render(
    <ColumnHeader
      name="In Progress"
      visibleCount={2}
      countText=""
      compact={compact}
      narrowText
      tools={tools}
      renaming={null}
      onStartRename={vi.fn()}
      onCommitRename={vi.fn()}
      onCancelRename={vi.fn()}
      onOpenActions={onOpenActions}
      dragHandle={{}}
    />,
  );
  return onOpenActions;
}

const inHeader = () => [...document.querySelectorAll<HTMLElement>('[data-tool]')].map((b) => b.dataset.tool);

describe('column header tools', () => {
  it.each([
    { name: 'a header that is not laid out shows every tool', width: 0, compact: false, inline: TOOL_IDS },
    { name: 'a wide header shows every tool', width: 400, compact: false, inline: TOOL_IDS },
    // 134 px inside: the name keeps 68 px and the count 12 px, leaving room for one tool and the button.
    { name: 'a narrow header keeps the start of the name and folds the rest', width: 150, compact: false, inline: ['width'] },
    { name: 'a very narrow header folds every tool', width: 70, compact: true, inline: [] },
  ])('$name', ({ width, compact, inline }) => {
    headerWidth = width;
    const onOpenActions = show(compact);
    expect(inHeader()).toEqual(inline);
    const actions = screen.queryByRole('button', { name: 'Column actions' });
    if (inline.length === TOOL_IDS.length) {
      expect(actions).toBeNull();
      return;
    }
    fireEvent.click(actions!);
    // Every tool is reachable: in the header or in the actions menu, in the header's order.
    const folded = (onOpenActions.mock.calls[0]![1] as ColumnTool[]).map((tool) => tool.id);
    expect([...inline, ...folded]).toEqual(TOOL_IDS);
  });
});
