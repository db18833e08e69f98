import { afterEach, describe, expect, it } from 'vitest';
import { boardIndexFromDigit, plainDigit } from './digits';
import { initTranslations, translate } from '../i18n';
import { shortcutAriaKeys, shortcutKeysById, shortcutLabel, listShortcutsForSettings } from './labels';
import { belongsToTextEntry, matchesShortcut, type ShortcutKeyEvent } from './matchesShortcut';

initTranslations('en');

type Mods = Partial<Pick<ShortcutKeyEvent, 'ctrlKey' | 'metaKey' | 'altKey' | 'shiftKey'>>;
const key = (k: string, code: string | undefined, mods: Mods = {}): ShortcutKeyEvent => ({
  key: k,
  code,
  ctrlKey: false,
  metaKey: false,
  altKey: false,
  shiftKey: false,
  target: null,
  ...mods,
});

const ctrl = { ctrlKey: true };
const cmd = { metaKey: true };

describe('matchesShortcut', () => {
  it.each([
    // Insert and move no longer share Ctrl+Arrow off Apple platforms.
    { name: 'Linux Ctrl+ArrowUp inserts a card', apple: false, e: key('ArrowUp', 'ArrowUp', ctrl), id: 'insertCardAbove', hit: true },
    { name: 'Linux Ctrl+ArrowUp does not move a card', apple: false, e: key('ArrowUp', 'ArrowUp', ctrl), id: 'moveCardWithin', hit: false },
    { name: 'Linux Alt+ArrowUp moves a card', apple: false, e: key('ArrowUp', 'ArrowUp', { altKey: true }), id: 'moveCardWithin', hit: true },
    { name: 'Linux Alt+ArrowUp does not insert', apple: false, e: key('ArrowUp', 'ArrowUp', { altKey: true }), id: 'insertCardAbove', hit: false },
    { name: 'Linux Ctrl+Alt+ArrowUp is neither move nor nudge', apple: false, e: key('ArrowUp', 'ArrowUp', { ctrlKey: true, altKey: true }), id: 'outlineNudgeUp', hit: false },
    { name: 'Linux Alt+Shift+ArrowLeft duplicates a column', apple: false, e: key('ArrowLeft', 'ArrowLeft', { altKey: true, shiftKey: true }), id: 'duplicateColumn', hit: true },
    { name: 'Linux Ctrl+Shift+ArrowLeft no longer duplicates a column', apple: false, e: key('ArrowLeft', 'ArrowLeft', { ctrlKey: true, shiftKey: true }), id: 'duplicateColumn', hit: false },
    { name: 'Apple Cmd+ArrowDown inserts below', apple: true, e: key('ArrowDown', 'ArrowDown', cmd), id: 'insertCardBelow', hit: true },
    { name: 'Apple Option+ArrowDown nudges in the outline', apple: true, e: key('ArrowDown', 'ArrowDown', { altKey: true }), id: 'outlineNudgeDown', hit: true },
    { name: 'Apple Option+Shift+ArrowDown duplicates, not nudges', apple: true, e: key('ArrowDown', 'ArrowDown', { altKey: true, shiftKey: true }), id: 'outlineNudgeDown', hit: false },
    { name: 'Apple Ctrl+S does not save', apple: true, e: key('s', 'KeyS', ctrl), id: 'saveImmediately', hit: false },
    { name: 'Apple Cmd+S saves', apple: true, e: key('s', 'KeyS', cmd), id: 'saveImmediately', hit: true },
    { name: 'Linux Meta+S does not save', apple: false, e: key('s', 'KeyS', cmd), id: 'saveImmediately', hit: false },
    { name: 'Linux Ctrl+Shift+S is not save', apple: false, e: key('S', 'KeyS', { ctrlKey: true, shiftKey: true }), id: 'saveImmediately', hit: false },
    { name: 'Linux Ctrl+Shift+P opens the palette', apple: false, e: key('P', 'KeyP', { ctrlKey: true, shiftKey: true }), id: 'openCommandPalette', hit: true },
    { name: 'X alone sends to Done', apple: true, e: key('x', 'KeyX'), id: 'moveToDone', hit: true },
    { name: 'Option+X does not send to Done', apple: true, e: key('≈', 'KeyX', { altKey: true }), id: 'moveToDone', hit: false },
    { name: 'Apple Cmd+Option+0 by its physical key', apple: true, e: key('º', 'Digit0', { metaKey: true, altKey: true }), id: 'cycleBoardWidth', hit: true },
    { name: 'width presets need the physical key', apple: false, e: key('w', undefined, { ctrlKey: true, altKey: true }), id: 'columnWidthWide', hit: false },
    { name: 'Apple find & replace by code whatever Option types', apple: true, e: key('ƒ', 'KeyF', { metaKey: true, altKey: true }), id: 'openFindReplace', hit: true },
    { name: 'find & replace by key when there is no code', apple: false, e: key('f', undefined, { ctrlKey: true, altKey: true }), id: 'openFindReplace', hit: true },
    { name: 'find & replace: a code other than KeyF decides', apple: false, e: key('f', 'KeyU', { ctrlKey: true, altKey: true }), id: 'openFindReplace', hit: false },
    { name: 'Linux Ctrl+Shift+/ opens help', apple: false, e: key('/', 'Slash', { ctrlKey: true, shiftKey: true }), id: 'openCloseHelp', hit: true },
    { name: 'Linux Ctrl+? opens help', apple: false, e: key('?', 'Slash', { ctrlKey: true, shiftKey: true }), id: 'openCloseHelp', hit: true },
    { name: 'F1 opens help with any modifier', apple: false, e: key('F1', 'F1', { altKey: true }), id: 'openCloseHelp', hit: true },
    { name: 'Ctrl+/ without Shift is not help', apple: false, e: key('/', 'Slash', ctrl), id: 'openCloseHelp', hit: false },
    { name: 'settings by the comma key', apple: true, e: key(',', 'Comma', cmd), id: 'openSettings', hit: true },
    { name: 'Shift+Space selects in the outline', apple: false, e: key(' ', 'Space', { shiftKey: true }), id: 'outlineSelect', hit: true },
    { name: 'N adds a card by its code', apple: false, e: key('n', 'KeyN'), id: 'addCardBelow', hit: true },
    { name: 'a key giving n on another code is not N', apple: false, e: key('n', 'KeyB'), id: 'addCardBelow', hit: false },
    { name: 'Alt+N adds a card above', apple: false, e: key('n', 'KeyN', { altKey: true }), id: 'addCardAbove', hit: true },
    { name: 'Shift+Alt+N creates a column to the left', apple: false, e: key('N', 'KeyN', { altKey: true, shiftKey: true }), id: 'createColumnLeft', hit: true },
    { name: 'Ctrl+Backspace deletes a board whatever Shift says', apple: false, e: key('Backspace', 'Backspace', { ctrlKey: true, shiftKey: true }), id: 'deleteBoard', hit: true },
    { name: 'Shift+F10 opens the reader menu', apple: true, e: key('F10', 'F10', { shiftKey: true }), id: 'storyMapReaderMenu', hit: true },
    { name: 'story map redo needs Shift', apple: false, e: key('z', 'KeyZ', { ctrlKey: true, altKey: true }), id: 'storyMapRedoLayout', hit: false },
    { name: 'an id the table does not list never matches', apple: false, e: key('ArrowUp', 'ArrowUp'), id: 'moveWithinColumn', hit: false },
  ])('$name', ({ apple, e, id, hit }) => {
    expect(matchesShortcut(e, id, { apple })).toBe(hit);
  });
});

describe('while typing', () => {
  let element: HTMLElement | null = null;
  afterEach(() => {
    element?.remove();
    element = null;
  });

  function inside(html: string): EventTarget {
    const host = document.createElement('div');
    host.innerHTML = html;
    document.body.append(host);
    element = host;
    return host.querySelector('[data-target]') ?? host.firstElementChild!;
  }

  const FIELDS = [
    { field: 'a text input', html: '<input type="text" data-target>' },
    { field: 'a text area', html: '<textarea data-target></textarea>' },
    { field: 'editable content', html: '<div contenteditable="true"><span data-target>x</span></div>' },
    { field: 'a card editor', html: '<div data-file-draft-editor><b data-target>x</b></div>' },
  ];

  const GIVE_WAY = [
    { name: 'X', e: key('x', 'KeyX'), id: 'moveToDone' },
    { name: 'Shift+N', e: key('N', 'KeyN', { shiftKey: true }), id: 'createColumn' },
    { name: 'Escape', e: key('Escape', 'Escape'), id: 'clearSelection' },
    { name: 'Ctrl+A', e: key('a', 'KeyA', ctrl), id: 'selectColumnCards' },
    { name: 'Ctrl+B', e: key('b', 'KeyB', ctrl), id: 'createBoard' },
    { name: 'Ctrl+G', e: key('g', 'KeyG', ctrl), id: 'groupOrUngroup' },
  ];

  it.each(FIELDS.flatMap((f) => GIVE_WAY.map((g) => ({ ...f, ...g }))))('$name does nothing in $field', ({ html, e, id }) => {
    const target = inside(html);
    expect(matchesShortcut({ ...e, target }, id, { apple: false })).toBe(false);
    expect(matchesShortcut(e, id, { apple: false })).toBe(true);
  });

  it.each([
    { name: 'the editor keeps its own bold', e: key('b', 'KeyB', ctrl), id: 'formatBold', hit: true },
    { name: 'the filter clears with Ctrl+Backspace', e: key('Backspace', 'Backspace', ctrl), id: 'clearFilter', hit: true },
    { name: 'saving still works', e: key('s', 'KeyS', ctrl), id: 'saveImmediately', hit: true },
    { name: 'help still opens with F1', e: key('F1', 'F1'), id: 'openCloseHelp', hit: true },
    { name: 'Apple select-all gives way', e: key('a', 'KeyA', cmd), id: 'selectColumnCards', hit: false, apple: true },
  ])('$name', ({ e, id, hit, apple }) => {
    const target = inside('<textarea data-target></textarea>');
    expect(matchesShortcut({ ...e, target }, id, { apple: apple ?? false })).toBe(hit);
  });

  it.each([
    { name: 'Home', e: key('Home', 'Home'), typing: true },
    { name: 'Ctrl+End', e: key('End', 'End', ctrl), typing: true },
    { name: 'Shift+ArrowDown', e: key('ArrowDown', 'ArrowDown', { shiftKey: true }), typing: true },
    { name: 'Alt+ArrowUp', e: key('ArrowUp', 'ArrowUp', { altKey: true }), typing: false },
  ])('$name belongs to the field: $typing', ({ e, typing }) => {
    const target = inside('<input data-target>');
    expect(belongsToTextEntry({ ...e, target }, { apple: false })).toBe(typing);
  });

  it('treats a check box and a plain button as no text field', () => {
    const target = inside('<input type="checkbox" data-target>');
    expect(matchesShortcut({ ...key('x', 'KeyX'), target }, 'moveToDone')).toBe(true);
  });

  it('judges by the focused element when the window itself sent the key', () => {
    const field = inside('<input data-target>') as HTMLInputElement;
    field.focus();
    expect(matchesShortcut({ ...key('x', 'KeyX'), target: window }, 'moveToDone')).toBe(false);
  });
});

describe('key labels', () => {
  it.each([
    { apple: true, label: '⌘⇧P', aria: 'Meta+Shift+P' },
    { apple: false, label: 'Ctrl+Shift+P', aria: 'Control+Shift+P' },
  ])('the palette reads $label (apple: $apple)', ({ apple, label, aria }) => {
    expect(shortcutLabel(translate, 'openCommandPalette', apple)).toBe(label);
    expect(shortcutAriaKeys(translate, 'openCommandPalette', apple)).toBe(aria);
  });

  it.each([
    { apple: true, help: ['F1', 'Cmd+?'], duplicate: 'Shift+Option+ArrowLeft' },
    { apple: false, help: ['F1', 'Ctrl+?'], duplicate: 'Shift+Alt+ArrowLeft' },
  ])('help and column duplication read per platform (apple: $apple)', ({ apple, help, duplicate }) => {
    expect(shortcutKeysById(translate, 'openCloseHelp', apple)).toEqual(help);
    expect(shortcutKeysById(translate, 'duplicateColumn', apple)?.[0]).toBe(duplicate);
  });

  it('lists each global shortcut once in the settings and no notes', () => {
    const list = listShortcutsForSettings(translate, false);
    const ids = list.map((r) => r.id.split(':').pop());
    expect(ids).not.toContain('focusFilterInFilterTab');
    expect(ids).not.toContain('openFindReplaceInFilterTab');
    expect(ids).not.toContain('widthButtons');
    expect(list.find((r) => r.id === 'shortcuts:global-shortcuts:redo')).toMatchObject({
      category: 'Shortcuts',
      section: 'Global Shortcuts',
      title: 'Redo the last undone change',
      keys: ['Ctrl+Shift+Z'],
    });
    expect(shortcutKeysById(translate, 'noSuchShortcut')).toBeUndefined();
    expect(shortcutLabel(translate, 'noSuchShortcut')).toBe('');
  });
});

describe('digit keys', () => {
  it.each([
    { name: 'Ctrl+1 is board 0', e: key('1', 'Digit1', ctrl), board: 0, plain: undefined },
    { name: 'Ctrl+0 is board 9', e: key('0', 'Digit0', ctrl), board: 9, plain: undefined },
    { name: 'Ctrl+Shift+2 is nothing', e: key('@', 'Digit2', { ctrlKey: true, shiftKey: true }), board: undefined, plain: undefined },
    { name: '7 alone is the digit 7', e: key('7', 'Digit7'), board: undefined, plain: 7 },
  ])('$name', ({ e, board, plain }) => {
    expect(boardIndexFromDigit(e, false)).toBe(board);
    expect(plainDigit(e)).toBe(plain);
  });
});
