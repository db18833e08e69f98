import { afterEach, describe, expect, it, vi } from 'vitest';
import { pathHandle } from '../document-handle';
import { nextBackStack, type BackEntry } from './backStack';
import { dimmedChrome, focusDimmingLevel, isDimmingActive, type DimmingInputs } from './dimming';
import { drawerRecentFiles } from './drawerEntries';
import { keyMeansKeyboard } from './interactionMode';
import { windowTitle } from './title';
import { clearToasts, runToastAction, showToast, toastStore } from './toasts';
import { WindowStackOrder } from './windowStack';

describe('focus dimming', () => {
  it.each([
    { intensity: 20, level: 0.2 },
    { intensity: 55, level: 0.6 },
    { intensity: 90, level: 1.1 },
    { intensity: 5, level: 0.2 },
    { intensity: 200, level: 1.1 },
  ])('intensity $intensity dims at $level', ({ intensity, level }) => {
    expect(focusDimmingLevel(intensity)).toBeCloseTo(level, 10);
  });

  it('keeps dimmed chrome readable', () => {
    expect(dimmedChrome(1.1)).toEqual({ saturate: 0.362, brightness: 0.582, overlayOpacity: 1.1 * 0.62 });
    expect(dimmedChrome(1.1).saturate).toBeGreaterThanOrEqual(0.28);
  });

  const base: DimmingInputs = {
    hasBoard: true,
    focusMode: 'card',
    focusedColumnInReadView: false,
    mainPanelActive: true,
    boardReadViewShown: false,
    storyMapActive: false,
    itemFocused: true,
  };
  it.each([
    { name: 'card mode on a focused card', change: {}, active: true },
    { name: 'card mode without a focused card', change: { itemFocused: false }, active: false },
    { name: 'card mode turns column mode in the column read view', change: { itemFocused: false, focusedColumnInReadView: true }, active: true },
    { name: 'column mode without a card', change: { focusMode: 'column', itemFocused: false }, active: true },
    { name: 'off', change: { focusMode: 'off' }, active: false },
    { name: 'the board panel active', change: { mainPanelActive: false }, active: false },
    { name: 'the board read view', change: { boardReadViewShown: true }, active: false },
    { name: 'the story map', change: { storyMapActive: true }, active: false },
    { name: 'no board', change: { hasBoard: false }, active: false },
  ] as const)('$name: $active', ({ change, active }) => {
    expect(isDimmingActive({ ...base, ...change })).toBe(active);
  });
});

describe('the window title', () => {
  const board = { name: 'Act One' } as never;
  it.each([
    { name: 'board and file', state: { documentHandle: pathHandle('/d/novel.md'), boards: [board], activeBoard: 0 }, title: 'Act One — novel.md' },
    { name: 'file without boards', state: { documentHandle: pathHandle('/d/novel.md'), boards: [], activeBoard: 0 }, title: 'novel.md' },
    { name: 'no document', state: { documentHandle: null, boards: [], activeBoard: 0 }, title: 'VantreQuill:Tessmarch' },
  ])('$name', ({ state, title }) => {
    expect(windowTitle(state, 'VantreQuill:Tessmarch')).toBe(title);
  });
});

describe('the window stack', () => {
  it('puts announced windows first and focused ones last', () => {
    const stack = new WindowStackOrder('main');
    stack.registered('doc-1');
    stack.registered('doc-2');
    stack.registered('doc-1');
    expect(stack.order).toEqual(['doc-2', 'doc-1', 'main']);
    stack.touched('doc-2');
    expect(stack.order).toEqual(['doc-1', 'main', 'doc-2']);
    expect(stack.index).toBe(1);
    stack.touched('main');
    expect(stack.index).toBe(2);
  });
});

describe('the back stack', () => {
  const entry = (name: string): BackEntry => ({ handle: pathHandle(`/d/${name}.md`), readOnly: false, location: {} });
  it('keeps at most ten documents, drops the last on pop and empties on clear', () => {
    let stack: BackEntry[] = [];
    for (let i = 0; i < 12; i++) stack = nextBackStack(stack, 'push', entry(`n${i}`));
    expect(stack.map((e) => e.handle)).toHaveLength(10);
    expect(stack[0]!.handle).toEqual(pathHandle('/d/n2.md'));
    expect(nextBackStack(stack, 'pop', entry('x')).at(-1)!.handle).toEqual(pathHandle('/d/n10.md'));
    expect(nextBackStack(stack, 'clear', entry('x'))).toEqual([]);
  });
});

describe('the drawer’s recent files', () => {
  it('never lists the current document or a session document, nor session files, and at most eight', () => {
    const recent = ['current', 'a', 'session-doc', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i'].map((n) => pathHandle(`/d/${n}.md`));
    recent.splice(2, 0, pathHandle('/d/work.session.json'));
    const listed = drawerRecentFiles(recent, pathHandle('/d/current.md'), [pathHandle('/d/session-doc.md')]);
    expect(listed.map((h) => (h.kind === 'path' ? h.path : ''))).toEqual(
      ['a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'].map((n) => `/d/${n}.md`),
    );
  });
});

describe('interaction mode', () => {
  const target = (html: string) => {
    const host = document.createElement('div');
    host.innerHTML = html;
    return host.firstElementChild!;
  };
  it.each([
    { name: 'a letter on the page', key: 'a', el: '<div></div>', keyboard: true },
    { name: 'a lone Shift', key: 'Shift', el: '<div></div>', keyboard: false },
    { name: 'typing in a field', key: 'a', el: '<input>', keyboard: false },
    { name: 'Escape in a field', key: 'Escape', el: '<input>', keyboard: true },
    { name: 'Space on a button', key: ' ', el: '<button></button>', keyboard: true },
    { name: 'Space on the page', key: ' ', el: '<div></div>', keyboard: false },
  ])('$name: $keyboard', ({ key, el, keyboard }) => {
    expect(keyMeansKeyboard({ key, target: target(el) })).toBe(keyboard);
  });
});

describe('toasts', () => {
  afterEach(() => {
    clearToasts();
    vi.useRealTimers();
  });

  it('shows newest last and removes each after its duration', () => {
    vi.useFakeTimers();
    showToast('first');
    showToast('second', { durationMs: 5000 });
    expect(toastStore.getState().toasts.map((t) => t.text)).toEqual(['first', 'second']);
    vi.advanceTimersByTime(3000);
    expect(toastStore.getState().toasts.map((t) => t.text)).toEqual(['second']);
    vi.advanceTimersByTime(2000);
    expect(toastStore.getState().toasts).toEqual([]);
  });

  it('runs an action once and removes its toast', () => {
    const run = vi.fn();
    showToast('saved a copy', { action: { label: 'Show', run } });
    const [toast] = toastStore.getState().toasts;
    runToastAction(toast!);
    expect(run).toHaveBeenCalledTimes(1);
    expect(toastStore.getState().toasts).toEqual([]);
  });
});
