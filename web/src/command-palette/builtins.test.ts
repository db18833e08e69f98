import { afterEach, describe, expect, it, vi } from 'vitest';
import { dispatchBoard, type BoardAction } from '../board/boardDispatch';
import { createDocumentSession, type DocumentWindowState } from '../document-state';
import { documentFrom } from '../editing/testDocuments';
import { onItemCommandRequest } from '../workspace-commands';
import { builtInCommands } from './builtins';
import { testContext } from './testing';

const doc = documentFrom('# Plot\n\n## Ideas\n\n* first\n* second\n\n## Done\n\n## Archive\n');
const focused = { boards: doc.boards, documentHandle: { kind: 'path' as const, path: '/x.md' }, activePanel: 'main' as const, focusedColumnIndex: 0, focusedItemIndex: 1 };

describe('built-in commands', () => {
  const stops: Array<() => void> = [];
  afterEach(() => stops.splice(0).forEach((s) => s()));
  const find = (id: string, ctx = testContext(focused)) => builtInCommands(ctx).find((c) => c.id === id)!;

  it('a card command for a card nobody shows toasts that it is not on screen', () => {
    const notify = vi.fn();
    const ctx = { ...testContext(focused), notify };
    find('card.copyText', ctx).run(ctx);
    expect(notify).toHaveBeenCalledWith('That card or column is not on screen. Scroll to it and try again.');
  });

  it('a card on screen takes its command, and nothing is toasted', () => {
    const notify = vi.fn();
    const seen: string[] = [];
    const cardId = doc.boards[0]!.columns[0]!.items[1]!.id;
    stops.push(onItemCommandRequest(() => cardId, (detail) => (seen.push(detail.command), true)));
    const ctx = { ...testContext(focused), notify };
    find('card.copyText', ctx).run(ctx);
    expect(seen).toEqual(['copyText']);
    expect(notify).not.toHaveBeenCalled();
  });

  it.each([
    { what: 'changes are refused read-only', id: 'card.cut', state: { readOnly: true }, available: false },
    { what: 'copying still works read-only', id: 'card.copyText', state: { readOnly: true }, available: true },
    { what: 'card commands need a focused card', id: 'card.copyText', state: { focusedItemIndex: null }, available: false },
    { what: 'card commands need the main panel', id: 'card.copyText', state: { activePanel: 'boards' as const }, available: false },
    { what: 'undo needs something to undo', id: 'undo', state: {}, available: false },
  ])('$what', ({ id, state, available }) => {
    const ctx = testContext({ ...focused, ...state });
    expect(find(id, ctx).isAvailable(ctx)).toBe(available);
  });

  it('switching boards offers every board, the active one disabled', () => {
    const ctx = testContext(focused);
    const subs = find('switchToBoard', ctx).subCommands!(ctx);
    expect(subs.map((s) => [s.title, s.isAvailable(ctx)])).toEqual([['Switch to board: Plot', false]]);
  });

  it('moving the focused card runs its move on the board', () => {
    const dispatch = vi.fn();
    const ctx = { ...testContext(focused), dispatch };
    find('moveItemUp', ctx).run(ctx);
    expect(dispatch).toHaveBeenCalledWith(expect.objectContaining({ type: expect.stringMatching(/MOVE|REORDER/) }));
  });
});

describe('option commands', () => {
  const optionDoc = documentFrom('# Plot\n\n## Ideas\n\n* first\n* second\n\n## Archive\n\n* old\n');
  const base = { ...focused, boards: optionDoc.boards, settings: optionDoc.settings };

  /** Runs a command (or one of its sub-commands) against a live session and returns the state after. */
  function runIn(id: string, state: Partial<DocumentWindowState> = {}) {
    const session = createDocumentSession();
    session.store.setState({ ...session.getState(), ...base, ...state }, true);
    const ctx = { ...testContext(session.getState()), dispatch: (a: BoardAction) => dispatchBoard(session, a) };
    const all = builtInCommands(ctx).flatMap((c) => [c, ...(c.subCommands?.(ctx) ?? [])]);
    const command = all.find((c) => c.id === id);
    if (!command) throw new Error(`no command ${id}`);
    const available = command.isAvailable(ctx);
    if (available) command.run(ctx);
    return { available, after: session.getState() };
  }
  const ideas = (s: DocumentWindowState) => s.boards[0]!.columns[0]!;

  it.each([
    { id: 'rawMode.board.raw', check: (s: DocumentWindowState) => s.settings.cardViewOptions.rawMode === true },
    { id: 'rawMode.read.raw', check: (s: DocumentWindowState) => s.settings.readViewOptions.rawMode === true && !s.settings.cardViewOptions.rawMode },
    { id: 'rawMode.column.raw', check: (s: DocumentWindowState) => s.boards[0]!.settings.columnCardViewOptions['Ideas']?.rawMode === true && !s.settings.cardViewOptions.rawMode },
    { id: 'cardFormat.board.fountain', check: (s: DocumentWindowState) => s.settings.cardSyntax === 'fountain' },
    { id: 'cardFormat.column.raw', check: (s: DocumentWindowState) => s.boards[0]!.settings.cardSyntaxColumns['Ideas'] === 'raw' },
    { id: 'setCardCountMode.words', check: (s: DocumentWindowState) => s.settings.countStats.cardCountMode === 'words' },
    { id: 'setTagVisibility.none', check: (s: DocumentWindowState) => s.settings.cardViewOptions.tagVisibility === 'none' },
    { id: 'headingOutline.enabled', check: (s: DocumentWindowState) => s.boards[0]!.settings.headingOutline?.enabled === true },
    { id: 'board.togglePlay', check: (s: DocumentWindowState) => s.boards[0]!.settings.playIncluded === true },
    { id: 'column.tint.teal', check: (s: DocumentWindowState) => ideas(s).tint === 'teal' },
    { id: 'column.play.off', check: (s: DocumentWindowState) => ideas(s).play === false },
    { id: 'card.blur.leitner', check: (s: DocumentWindowState) => ideas(s).items[1]!.blur === 'leitner' && ideas(s).items[0]!.blur === undefined },
    { id: 'card.syntax.fountain', check: (s: DocumentWindowState) => ideas(s).items[1]!.syntax === 'fountain' },
    { id: 'card.play.on', check: (s: DocumentWindowState) => ideas(s).items[1]!.play === true },
  ])('$id changes the document', ({ id, check }) => {
    const { available, after } = runIn(id);
    expect(available).toBe(true);
    expect(check(after)).toBe(true);
    expect(after.isDirty).toBe(true);
  });

  it('a blur set through the palette is taken away again by its "off" entry', () => {
    const blurred = optionDoc.boards.map((b) => ({ ...b, columns: b.columns.map((c, i) => (i === 0 ? { ...c, items: c.items.map((card) => ({ ...card, blur: 'always' as const })) } : c)) }));
    const { after } = runIn('card.blur.none', { boards: blurred });
    expect(ideas(after).items[1]!.blur).toBeUndefined();
    expect(ideas(after).items[0]!.blur).toBe('always');
  });

  it.each([
    { what: 'the value in force is offered disabled', id: 'cardFormat.board.markdown', state: {} },
    { what: 'rendered is the default, so only raw is offered', id: 'rawMode.board.rendered', state: {} },
    { what: 'heading outline details wait for the outline to be on', id: 'headingOutline.indent', state: {} },
    { what: 'the archive takes no tint', id: 'column.tint.red', state: { focusedColumnIndex: 1, focusedItemIndex: 0 } },
    { what: 'a read-only document takes no format', id: 'cardFormat.board.fountain', state: { readOnly: true } },
    { what: 'collapsing a selection needs one', id: 'selection.collapse', state: {} },
  ])('$what', ({ id, state }) => {
    const { available, after } = runIn(id, state);
    expect(available).toBe(false);
    expect(after.isDirty).toBe(false);
  });
});
