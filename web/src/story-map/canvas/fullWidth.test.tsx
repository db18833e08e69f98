import { fireEvent, render } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { collectContributedCommands } from '../../command-palette';
import { testContext } from '../../command-palette/testing';
import type { DocumentSession } from '../../document-state';
import { defaultPreferences, type StoryMapPreferences } from '../model/preferences';
import type { StoryMapLayout } from '../model/types';
import type { StoryMapStore } from '../store/storyMapStore';
import { shownView } from '../story-tools/panelLayout';
import { createMapSelection } from './selectionStore';
import { useMapCommands } from './useMapCommands';

function setUp(fullWidth: StoryMapPreferences['fullWidth'] = null) {
  const store = {
    layout: { viewport: { x: 0, y: 0, zoom: 1 }, nodes: {}, preferences: { ...defaultPreferences(), fullWidth } } as unknown as StoryMapLayout,
    getState: () => ({ canUndo: false, canRedo: false }),
    updatePreferences: vi.fn((change: (p: StoryMapPreferences) => StoryMapPreferences) => {
      store.layout = { ...store.layout, preferences: change(store.layout.preferences!) };
    }),
  };
  function Host() {
    useMapCommands({
      store: store as unknown as StoryMapStore,
      session: { getState: () => ({ readOnly: false }) } as unknown as DocumentSession,
      selection: createMapSelection(),
      plan: null,
      onReview: vi.fn(),
      onDiscard: vi.fn(),
      onLeave: vi.fn(),
      onAddToSet: vi.fn(),
      onEdit: vi.fn(),
    });
    return null;
  }
  render(<Host />);
  const ctx = testContext({}, 'storyMap');
  const command = (id: string) => collectContributedCommands(ctx).find((c) => c.id === id)!;
  return { store, ctx, command, full: () => store.layout.preferences!.fullWidth, prefs: () => store.layout.preferences! };
}

const key = (init: KeyboardEventInit) => fireEvent.keyDown(window, init);

describe('full width on the map', () => {
  it.each([
    ['Ctrl+Alt+1 gives the canvas the window', null, { key: '1', code: 'Digit1', ctrlKey: true, altKey: true }, 'canvas'],
    ['Ctrl+Alt+2 gives the linear view the window', null, { key: '2', code: 'Digit2', ctrlKey: true, altKey: true }, 'reader'],
    ['Ctrl+Alt+1 again restores the layout', 'canvas', { key: '1', code: 'Digit1', ctrlKey: true, altKey: true }, null],
    ['Ctrl+Alt+2 from a full canvas goes to the linear view', 'canvas', { key: '2', code: 'Digit2', ctrlKey: true, altKey: true }, 'reader'],
    ['Escape leaves full width', 'reader', { key: 'Escape' }, null],
  ] as const)('%s', (_name, before, event, after) => {
    const { full } = setUp(before);
    key(event);
    expect(full()).toBe(after);
  });

  it('Escape goes to an open menu first', () => {
    const { full } = setUp('canvas');
    const menu = document.body.appendChild(Object.assign(document.createElement('div'), { role: 'menu' }));
    menu.setAttribute('role', 'menu');
    key({ key: 'Escape' });
    expect(full()).toBe('canvas');
    menu.remove();
  });

  it('a panel toggle shortcut from full width restores the layout with that panel shown', () => {
    const { full, prefs } = setUp('canvas');
    key({ key: '3', code: 'Digit3', ctrlKey: true, altKey: true });
    expect(full()).toBeNull();
    expect(prefs().view.inspector).toBe(true);
  });

  it('the palette has the same toggles and the way back', () => {
    const { command, ctx, full } = setUp();
    command('storyMap.expandReader').run(ctx);
    expect(full()).toBe('reader');
    command('storyMap.restoreLayout').run(ctx);
    expect(full()).toBeNull();
  });

  it('full width shows that pane alone', () => {
    const view = { ...defaultPreferences().view, inspector: true, reader: true, cues: true };
    expect(shownView(view, 'reader')).toMatchObject({ canvas: false, reader: true, inspector: false, cues: false, grid: view.grid });
    expect(shownView(view, 'canvas')).toMatchObject({ canvas: true, reader: false, inspector: false });
    expect(shownView(view, null)).toBe(view);
  });
});

describe('scroll modes', () => {
  it('each mode is a palette command, offered while another is chosen', () => {
    const { command, ctx, prefs } = setUp();
    expect(command('storyMap.scrollMode.auto').isAvailable(ctx)).toBe(false);
    command('storyMap.scrollMode.zoom').run(ctx);
    expect(prefs().view.scrollMode).toBe('zoom');
    expect(command('storyMap.scrollMode.zoom').isAvailable(ctx)).toBe(false);
    expect(command('storyMap.scrollMode.pan').isAvailable(ctx)).toBe(true);
  });
});
