import { act, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { createDefaultDocumentSettings } from '../document';
import { documentFrom } from '../editing/testDocuments';
import CompanionApp from '../entries/CompanionApp';
import { initTranslations } from '../i18n';
import { installFakeBridge, type FakeBridge } from '../test/fakeBridge';
import { COMPANION_KEYS, readFontScale, readLineHeight, stepFontScale, stepLineHeight, storeLineHeight } from './preferences';
import { effectiveReadScope } from './scope';
import { companionCloseGeometry } from './closeGeometry';

initTranslations('en');

const doc = (boardName: string) => documentFrom(`# ${boardName}\n\n## Draft\n\n* Opening line\n\n## Notes\n\n* A note\n`);
const payload = (boardName: string) => {
  const d = doc(boardName);
  return { boards: d.boards, activeBoard: 0, settings: createDefaultDocumentSettings(), theme: 'light', documentHandle: null, documentPath: '', storyLanguage: null };
};

let bridge: FakeBridge;
beforeEach(() => {
  localStorage.clear();
  bridge = installFakeBridge();
  bridge.answer('event.emit', () => null);
  bridge.answer('event.emit_to', () => null);
  bridge.answer('sync_window_menu_entry', () => null);
  bridge.answer('window.set_always_on_top', () => null);
});
afterEach(() => bridge.restore());

const send = (event: string, body: unknown, source = 'main') => act(() => bridge.emitEvent(event, body, source));

describe('the Read Window', () => {
  it('waits for its parent and takes a document from no other window', async () => {
    render(<CompanionApp />);
    await bridge.waitForCall('event.emit');
    expect(bridge.callsTo('event.emit')).toContainEqual({ event: 'companion:ready', payload: {} });
    send('companion:sync-state', payload('Intruder'), 'doc-other');
    expect(screen.getByText('Waiting for the board…')).toBeTruthy();
    send('companion:sync-state', payload('Novel'));
    expect(screen.getByText('Novel')).toBeTruthy();
  });

  it('ignores new documents while frozen but still follows the parent scope', () => {
    localStorage.setItem(COMPANION_KEYS.scopeMode, 'follow');
    render(<CompanionApp />);
    const first = payload('Novel');
    send('companion:sync-state', first);
    expect(screen.getByText('Whole board')).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: 'Freeze' }));
    send('companion:sync-state', payload('Rewritten'));
    expect(screen.getByText('Novel')).toBeTruthy();
    expect(screen.queryByText('Rewritten')).toBeNull();
    send('companion:scope-change', { scope: { kind: 'column', columnId: first.boards[0]!.columns[0]!.id } });
    expect(screen.getByText('Follow focused column')).toBeTruthy();
    send('companion:scope-change', { scope: { kind: 'board' } }, 'doc-other');
    expect(screen.getByText('Follow focused column')).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: 'Resume sync' }));
    send('companion:sync-state', payload('Rewritten'));
    expect(screen.getByText('Rewritten')).toBeTruthy();
  });
});

describe('Read View scope', () => {
  const board = doc('B').boards[0]!;
  const [draft, notes] = board.columns;
  it.each([
    { name: 'follow without a focused column shows the whole board', mode: 'follow', parent: { kind: 'board' }, selected: [], expected: { kind: 'board' } },
    { name: 'follow shows the focused column', mode: 'follow', parent: { kind: 'column', columnId: notes!.id }, selected: [], expected: { kind: 'columns', columnIds: [notes!.id] } },
    { name: 'chosen columns that still exist', mode: 'columns', parent: { kind: 'board' }, selected: [draft!.id, 'gone'], expected: { kind: 'columns', columnIds: [draft!.id] } },
    { name: 'chosen columns all deleted show the whole board', mode: 'columns', parent: { kind: 'board' }, selected: ['gone-1', 'gone-2'], expected: { kind: 'board' } },
    { name: 'all boards', mode: 'allBoards', parent: { kind: 'board' }, selected: [], expected: { kind: 'allBoards' } },
  ] as const)('$name', ({ mode, parent, selected, expected }) => {
    expect(effectiveReadScope(mode, parent, selected, board)).toEqual(expected);
  });

  it('keeps the stored choice of columns while they are gone', () => {
    localStorage.setItem(COMPANION_KEYS.scopeMode, 'columns');
    localStorage.setItem(COMPANION_KEYS.selectedColumns, JSON.stringify(['gone-1']));
    render(<CompanionApp />);
    send('companion:sync-state', payload('Novel'));
    expect(screen.getByText('Whole board')).toBeTruthy();
    expect(localStorage.getItem(COMPANION_KEYS.selectedColumns)).toBe('["gone-1"]');
  });
});

describe('Read View typography', () => {
  it('reads a stored font scale of 2 as 1 and does not grow past 1.8', () => {
    localStorage.setItem(COMPANION_KEYS.fontScale, '2');
    expect(readFontScale()).toBe(1);
    expect(stepFontScale(1.8, 1)).toBe(1.8);
    expect(stepFontScale(0.7, -1)).toBe(0.7);
    expect(stepFontScale(1, 1)).toBe(1.1);
  });

  it('resets the line height by removing its key, and steps again from 1.6', () => {
    storeLineHeight(2.2);
    expect(readLineHeight()).toBe(2.2);
    render(<CompanionApp />);
    send('companion:sync-state', payload('Novel'));
    fireEvent.click(screen.getByRole('button', { name: 'Text and font' }));
    fireEvent.click(screen.getByRole('menuitem', { name: /Default line height/ }));
    expect(localStorage.getItem(COMPANION_KEYS.lineHeight)).toBeNull();
    expect(stepLineHeight(readLineHeight(), 1)).toBe(1.7);
    fireEvent.click(screen.getByRole('menuitem', { name: /Looser lines/ }));
    expect(localStorage.getItem(COMPANION_KEYS.lineHeight)).toBe('1.7');
  });

  it('lists the custom fonts the document uses beside the bundled ones, and stores the choice', () => {
    const withCustom = payload('Novel');
    withCustom.boards[0]!.settings.typography.readView.fontFamily = 'custom_garamond';
    render(<CompanionApp />);
    send('companion:sync-state', withCustom);
    fireEvent.click(screen.getByRole('button', { name: 'Text and font' }));
    expect(screen.getByRole('menuitemradio', { name: 'Source Serif 4' })).toBeTruthy();
    fireEvent.click(screen.getByRole('menuitemradio', { name: 'Vantre Custom custom_garamond' }));
    expect(localStorage.getItem(COMPANION_KEYS.fontFamily)).toBe('custom_garamond');
  });
});

describe('the Read Window closing', () => {
  it.each([
    { name: 'physical pixels at scale 2', bounds: { x: 100, y: 50, width: 1400, height: 1800, scaleFactor: 2, unit: 'physical' }, expected: { x: 50, y: 25, width: 700, height: 900 } },
    { name: 'logical pixels as reported', bounds: { x: 10.4, y: 20.6, width: 700, height: 900, scaleFactor: 2, unit: 'logical' }, expected: { x: 10, y: 21, width: 700, height: 900 } },
    { name: 'no usable scale factor', bounds: { x: 0, y: 0, width: 700, height: 900, scaleFactor: 0, unit: 'physical' }, expected: null },
  ] as const)('stores its place: $name', ({ bounds, expected }) => {
    expect(companionCloseGeometry(bounds)).toEqual(expected);
  });
});
