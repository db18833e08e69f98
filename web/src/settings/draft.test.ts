import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { createHarness, openIn, type Harness } from '../test/documentHarness';
import {
  clampAutoSaveDelay,
  clampBackupRetention,
  delayFromSeconds,
  loadDraft,
  saveDraft,
  splitTags,
  type SettingsSaveAction,
} from './draft';

const BOARD = `---
file_open: false
language: en
auto_save_delay_ms: 1000
---

# Plot

## Ideas

* first idea

## Done

## Reference

## Archive
`;

describe('clamps', () => {
  it.each([
    { entry: '0.1', ms: 300 },
    { entry: '7200', ms: 3_600_000 },
    { entry: '2.5', ms: 2500 },
    { entry: '1,25', ms: 1250 },
    { entry: '0.0004', ms: 300 },
    { entry: 'soon', ms: 1000 },
    { entry: '', ms: 1000 },
  ])('a custom interval of "$entry" s is $ms ms', ({ entry, ms }) => {
    expect(delayFromSeconds(entry, 1000)).toBe(ms);
  });

  it.each([
    { value: 0, kept: 1 },
    { value: 250, kept: 100 },
    { value: 7.6, kept: 8 },
    { value: Number.NaN, kept: 10 },
  ])('a backup retention of $value is kept as $kept', ({ value, kept }) => {
    expect(clampBackupRetention(value, 10)).toBe(kept);
  });

  it('rounds delays to whole milliseconds inside the range', () => {
    expect(clampAutoSaveDelay(1234.6)).toBe(1235);
    expect(clampAutoSaveDelay(-5)).toBe(300);
  });

  it('splits tags at line feeds and commas and drops empty ones', () => {
    expect(splitTags(' a ,b\n\n c,, ')).toEqual(['a', 'b', 'c']);
  });
});

describe('saving the draft', () => {
  let h: Harness;
  beforeEach(async () => {
    h = createHarness();
    await openIn(h, BOARD);
  });
  afterEach(() => h.dispose());

  const record = () => {
    const seen: SettingsSaveAction[] = [];
    return { seen, dispatch: (a: SettingsSaveAction) => void seen.push(a) };
  };

  it('dispatches device preferences, then the document, then the active board', async () => {
    const { seen, dispatch } = record();
    const draft = { ...loadDraft(h.session.getState()), autoSaveDelayMs: 10, backupRetention: 250, tags: 'x, y' };
    expect(await saveDraft(draft, h.session.getState(), dispatch)).toBe('saved');
    expect(seen.map((a) => a.type)).toEqual([
      'SET_APP_VIEW_SCALE',
      'SET_UI_FONT_FAMILY',
      'SET_HEADER_CONTROLS_SIZE',
      'SET_SMOOTH_SCROLL',
      'SET_FOCUS_MODE',
      'SET_FOCUS_DIMMING_INTENSITY',
      'UPDATE_SETTINGS',
      'UPDATE_BOARD_SETTINGS',
    ]);
    const settings = seen.find((a) => a.type === 'UPDATE_SETTINGS');
    expect(settings).toMatchObject({ settings: { autoSaveDelayMs: 300, backupRetention: 100, tags: ['x', 'y'] } });
  });

  it('writes the resolved column names, and null for an empty choice', async () => {
    const state = h.session.getState();
    const draft = loadDraft(state);
    const columns = state.boards[0]!.columns;
    // The board's default Done column is selected when the dialog opens, so it is written by name.
    expect(draft.doneColumnId).toBe(columns.find((c) => c.name === 'Done')!.id);
    const { seen, dispatch } = record();
    const reference = columns.find((c) => c.name === 'Reference')!.id;
    await saveDraft({ ...draft, refColumnId: reference, archiveColumnId: '', renpyFile: '  ' }, state, dispatch);
    expect(seen.at(-1)).toMatchObject({
      type: 'UPDATE_BOARD_SETTINGS',
      boardIndex: 0,
      settings: { doneColumnName: 'Done', refColumnName: 'Reference', archiveColumnName: null, renpyFile: null },
    });
    const empty = record();
    await saveDraft({ ...draft, doneColumnId: '' }, state, empty.dispatch);
    expect(empty.seen.at(-1)).toMatchObject({ settings: { doneColumnName: null } });
  });

  it('stops before any change when the AI section refuses or the export destinations fail', async () => {
    const draft = loadDraft(h.session.getState());
    const refused = record();
    expect(await saveDraft(draft, h.session.getState(), refused.dispatch, { commitAi: () => false })).toBe('aiRefused');
    const failed = record();
    const throwing = () => Promise.reject(new Error('disk full'));
    expect(await saveDraft(draft, h.session.getState(), failed.dispatch, { saveExportDestinations: throwing })).toBe('exportFailed');
    expect([...refused.seen, ...failed.seen]).toEqual([]);
  });

  it('through the window, the saved delay reaches the document settings', async () => {
    const draft = { ...loadDraft(h.session.getState()), autoSaveDelayMs: 5000, autoSave: false, uiFontFamily: 'noto_sans', appViewScale: 1.2 };
    await saveDraft(draft, h.session.getState(), (a) => h.session.dispatch(a as never));
    expect(h.session.getState().settings).toMatchObject({ autoSaveDelayMs: 5000, autoSave: false });
    expect(h.session.getState()).toMatchObject({ uiFontFamily: 'noto_sans', appViewScale: 1.2 });
    expect(h.session.getState().isDirty).toBe(true);
  });
});
