import { afterEach, describe, expect, it } from 'vitest';
import type { DocumentWindowAction } from './actions';
import { documentWindowReducer } from './reducer';
import { initialDocumentWindowState, type DocumentWindowState } from './state';

afterEach(() => localStorage.clear());

const pick = (s: DocumentWindowState, field: keyof DocumentWindowState) => s[field];

describe('view preference actions', () => {
  it.each([
    { action: { type: 'SET_THEME', theme: 'dark' }, field: 'theme', value: 'dark', key: 'kanban_theme', stored: 'dark' },
    { action: { type: 'SET_THEME', theme: 'sepia' }, field: 'theme', value: 'light', key: 'kanban_theme', stored: null },
    { action: { type: 'SET_WINDOW_THEME', theme: 'dark' }, field: 'theme', value: 'dark', key: 'kanban_theme', stored: null },
    { action: { type: 'SET_APP_VIEW_SCALE', scale: 2 }, field: 'appViewScale', value: 1.4, key: 'kanban_app_view_scale', stored: '1.4' },
    { action: { type: 'SET_APP_VIEW_SCALE', scale: 0.2 }, field: 'appViewScale', value: 0.8, key: 'kanban_app_view_scale', stored: '0.8' },
    { action: { type: 'SET_APP_VIEW_SCALE', scale: 1.26 }, field: 'appViewScale', value: 1.3, key: 'kanban_app_view_scale', stored: '1.3' },
    { action: { type: 'SET_APP_VIEW_SCALE', scale: Number.NaN }, field: 'appViewScale', value: 1, key: 'kanban_app_view_scale', stored: null },
    { action: { type: 'SET_UI_FONT_FAMILY', family: ' noto_sans ' }, field: 'uiFontFamily', value: 'noto_sans', key: 'kanban_ui_font_family', stored: 'noto_sans' },
    { action: { type: 'SET_WINDOW_MODE', mode: 'internal' }, field: 'windowMode', value: 'internal', key: 'kanban_window_mode', stored: 'internal' },
    { action: { type: 'SET_WINDOW_MODE', mode: 'floating' }, field: 'windowMode', value: 'external', key: 'kanban_window_mode', stored: null },
    { action: { type: 'SET_HEADER_CONTROLS_SIZE', size: 'xlarge' }, field: 'headerControlsSize', value: 'xlarge', key: 'kanban_header_controls_size', stored: 'xlarge' },
    { action: { type: 'SET_HEADER_CONTROLS_SIZE', size: 'huge' }, field: 'headerControlsSize', value: 'comfortable', key: 'kanban_header_controls_size', stored: null },
    {
      action: { type: 'SET_HEADER_MODE', mode: 'toolbar' }, field: 'headerLayout',
      value: { board: 'toolbar', storyMap: 'toolbar', showFileInToolbar: true },
      key: 'kanban_header_layout', stored: '{"board":"toolbar","storyMap":"toolbar","showFileInToolbar":true}',
    },
    {
      action: { type: 'SET_HEADER_TOOLBAR_FILE', show: false }, field: 'headerLayout',
      value: { board: 'expanded', storyMap: 'expanded', showFileInToolbar: false },
      key: 'kanban_header_layout', stored: '{"board":"expanded","storyMap":"expanded","showFileInToolbar":false}',
    },
    {
      action: { type: 'SET_SMOOTH_SCROLL', smoothScroll: { distance: 3, smoothness: 57 } }, field: 'smoothScroll',
      value: { enabled: true, distance: 1, smoothness: 55 }, key: 'kanban_smooth_scroll', stored: '{"enabled":true,"distance":1,"smoothness":55}',
    },
    {
      action: { type: 'SET_SMOOTH_SCROLL', smoothScroll: { enabled: false, distance: 0.01, smoothness: 63 } }, field: 'smoothScroll',
      value: { enabled: false, distance: 0.15, smoothness: 65 }, key: 'kanban_smooth_scroll', stored: '{"enabled":false,"distance":0.15,"smoothness":65}',
    },
    { action: { type: 'SET_FOCUS_MODE', mode: 'column' }, field: 'focusMode', value: 'column', key: 'kanban_focus_mode', stored: 'column' },
    { action: { type: 'SET_FOCUS_MODE', mode: 'paragraph' }, field: 'focusMode', value: 'off', key: 'kanban_focus_mode', stored: null },
    { action: { type: 'SET_FOCUS_DIMMING_INTENSITY', intensity: 95 }, field: 'focusDimmingIntensity', value: 90, key: 'kanban_focus_dimming_intensity', stored: '90' },
    { action: { type: 'SET_FOCUS_DIMMING_INTENSITY', intensity: 33 }, field: 'focusDimmingIntensity', value: 35, key: 'kanban_focus_dimming_intensity', stored: '35' },
  ] as const)('$action.type $action → $value', ({ action, field, value, key, stored }) => {
    const before = initialDocumentWindowState();
    const after = documentWindowReducer(before, action as unknown as DocumentWindowAction);
    expect(pick(after, field)).toEqual(value);
    expect(localStorage.getItem(key)).toBe(stored);
    // Nothing but the preference changes: the document stays clean.
    expect(after.isDirty).toBe(false);
    expect(after.undoStack).toBe(before.undoStack);
  });

  it('an unchanged value returns the same state and stores nothing', () => {
    const before = initialDocumentWindowState();
    expect(documentWindowReducer(before, { type: 'SET_FOCUS_MODE', mode: 'off' })).toBe(before);
    expect(documentWindowReducer(before, { type: 'SET_APP_VIEW_SCALE', scale: 1.02 })).toBe(before);
    expect(localStorage.length).toBe(0);
  });

  it('a read-only window still changes its view', () => {
    const readOnly = { ...initialDocumentWindowState(), readOnly: true };
    expect(documentWindowReducer(readOnly, { type: 'SET_THEME', theme: 'dark' }).theme).toBe('dark');
  });
});
