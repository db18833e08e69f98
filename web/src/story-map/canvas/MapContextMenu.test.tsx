import { act, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { registerCommandContribution, type PaletteCommand } from '../../command-palette';
import { initialDocumentWindowState, type DocumentSession } from '../../document-state';
import { initTranslations } from '../../i18n';
import type { StoryMapStore } from '../store/storyMapStore';
import { createMapEdges } from './edgeStore';
import { MapContextMenu, openSelectionMenu } from './MapContextMenu';
import { CARD_MENU_SECTIONS_KEY } from './mapMenuModel';
import { createMapSelection } from './selectionStore';
import { TouchLayer } from './TouchLayer';

initTranslations('en');

const selection = () => current.selection.getState().ids;
let current: ReturnType<typeof setUp>;
let unregister: (() => void) | null = null;

// Stand-ins for the map's palette commands: their availability follows the selection and the
// document, as the real ones do, so the menu can only be right by asking them.
function contribute(readOnly: () => boolean) {
  const ran: string[] = [];
  const command = (id: string, title: string, available: () => boolean): PaletteCommand => ({
    id,
    title,
    section: 'storyMapSelection',
    isAvailable: available,
    run: () => void ran.push(id),
  });
  unregister = registerCommandContribution('test.map', () => [
    command('storyMap.edit', 'Edit card', () => !readOnly() && selection().length === 1),
    command('storyMap.inspect', 'Show in inspector', () => selection().length > 0),
    command('storyMap.addCard', 'Add card', () => !readOnly()),
    command('storyMap.paste', 'Paste cards here', () => !readOnly()),
    command('storyMap.fitAreas', 'Fit surrounding areas to contents', () => true),
    command('storyMap.cardType.choice', 'Make it a choice', () => selection().length === 1),
    command('storyMap.ai.ask', 'Ask about the selection', () => true),
    command('storyMap.delete', 'Delete cards…', () => !readOnly()),
    command('storyMap.back', 'Back to Board View', () => true),
  ]);
  return ran;
}

function setUp({ readOnly = false, disabled = false } = {}) {
  const sel = createMapSelection();
  const edges = createMapEdges();
  const store = { layout: { nodes: {}, viewport: { x: 20, y: 10, zoom: 2 } } } as unknown as StoryMapStore;
  const session = { getState: () => ({ ...initialDocumentWindowState(), readOnly }) } as unknown as DocumentSession;
  const pointActions = { 'storyMap.addCard': vi.fn(), 'storyMap.addGroup': vi.fn(), 'storyMap.paste': vi.fn() };
  const edgeActions = { editable: true, removable: false, onCaption: vi.fn(), onDisconnect: vi.fn(), onReveal: vi.fn() };
  const ran = contribute(() => readOnly);
  render(
    <MapContextMenu store={store} session={session} selection={sel} edges={edges} edgeActions={{ current: (id) => (id === 'e1' ? edgeActions : null) }} pointActions={pointActions} disabled={disabled}>
      <div className="story-map-canvas-pane">
        <div className="react-flow">
          <div className="react-flow__pane" data-testid="pane" />
          <div className="react-flow__node" data-id="c1" tabIndex={0}>
            <div data-map-card="c1">Storm</div>
          </div>
          <div className="react-flow__node" data-id="c2" tabIndex={0}>
            Calm
          </div>
          <svg>
            <g className="react-flow__edge" data-id="e1" data-testid="edge">
              <path />
            </g>
          </svg>
        </div>
        <TouchLayer selection={sel} editable={() => true} onEdit={vi.fn()} onActions={() => openSelectionMenu(sel.getState().ids)} />
      </div>
    </MapContextMenu>,
  );
  return { selection: sel, edges, pointActions, edgeActions, ran, node: (id: string) => document.querySelector<HTMLElement>(`[data-id="${id}"]`)! };
}

const entry = (name: string) => screen.getByRole('menuitem', { name });
const disabled = (name: string) => entry(name).getAttribute('aria-disabled') === 'true';

beforeEach(() => localStorage.clear());
afterEach(() => {
  unregister?.();
  unregister = null;
  vi.useRealTimers();
});

describe('the node context menu', () => {
  it.each([
    { name: 'a node outside the selection becomes the selection', before: ['c2'], after: ['c1'], edit: true },
    { name: 'a node inside the selection keeps the whole selection', before: ['c2', 'c1'], after: ['c2', 'c1'], edit: false },
  ])('$name, and its entries follow the palette', async ({ before, after, edit }) => {
    current = setUp();
    act(() => current.selection.getState().select(before));
    fireEvent.contextMenu(current.node('c1'), { clientX: 40, clientY: 30 });
    expect(await screen.findByRole('menu', { name: 'Card actions' })).toBeTruthy();
    expect(selection()).toEqual(after);
    expect(disabled('Edit card')).toBe(!edit);
    expect(disabled('Show in inspector')).toBe(false);
    // Commands of the map that are no node's business stay out.
    expect(screen.queryByRole('menuitem', { name: 'Back to Board View' })).toBeNull();
    fireEvent.click(entry('Show in inspector'));
    expect(current.ran).toEqual(['storyMap.inspect']);
  });

  it('disables what the read-only document refuses, with delete standing last', async () => {
    current = setUp({ readOnly: true });
    fireEvent.contextMenu(current.node('c1'));
    await screen.findByRole('menu', { name: 'Card actions' });
    fireEvent.click(entry('▸ Delete'));
    expect(disabled('Edit card')).toBe(true);
    expect(disabled('Add card')).toBe(true);
    expect(disabled('Delete cards…')).toBe(true);
    const items = screen.getAllByRole('menuitem');
    expect(items[items.length - 1]!.textContent).toBe('Delete cards…');
    fireEvent.click(entry('Edit card'));
    expect(current.ran).toEqual([]);
  });

  it('opens the card and create sections first and remembers the folding', async () => {
    current = setUp();
    fireEvent.contextMenu(current.node('c1'));
    await screen.findByRole('menu', { name: 'Card actions' });
    expect(entry('Edit card')).toBeTruthy();
    expect(entry('Add card')).toBeTruthy();
    expect(screen.queryByRole('menuitem', { name: 'Ask about the selection' })).toBeNull();
    fireEvent.click(entry('▸ AI'));
    fireEvent.click(entry('▾ Card'));
    expect(JSON.parse(localStorage.getItem(CARD_MENU_SECTIONS_KEY)!)).toEqual({ defaultOpen: ['card', 'create'], sections: { ai: true, card: false } });
    fireEvent.click(entry('Ask about the selection'));
    expect(current.ran).toEqual(['storyMap.ai.ask']);
    expect(screen.queryByRole('menuitem', { name: 'Edit card' })).toBeNull();
  });

  it('opens on a press held 500 ms through the touch layer, selecting the node', async () => {
    vi.useFakeTimers();
    current = setUp();
    const down = new MouseEvent('pointerdown', { bubbles: true, cancelable: true, clientX: 12, clientY: 12 });
    Object.assign(down, { pointerType: 'touch', pointerId: 1 });
    act(() => void current.node('c1').querySelector('[data-map-card]')!.dispatchEvent(down));
    act(() => vi.advanceTimersByTime(499));
    expect(screen.queryByRole('menu')).toBeNull();
    act(() => vi.advanceTimersByTime(1));
    vi.useRealTimers();
    expect(await screen.findByRole('menu', { name: 'Card actions' })).toBeTruthy();
    expect(selection()).toEqual(['c1']);
  });

  it('opens from the touch bar’s Actions for the whole selection', async () => {
    current = setUp();
    const touch = (type: string) => {
      const event = new MouseEvent(type, { bubbles: true, cancelable: true });
      Object.assign(event, { pointerType: 'touch', pointerId: 1 });
      act(() => void screen.getByTestId('pane').dispatchEvent(event));
    };
    touch('pointerdown');
    touch('pointerup');
    act(() => current.selection.getState().select(['c2', 'c1']));
    fireEvent.click(screen.getByRole('button', { name: 'Actions' }));
    expect(await screen.findByRole('menu', { name: 'Card actions' })).toBeTruthy();
    expect(selection()).toEqual(['c2', 'c1']);
    expect(disabled('Edit card')).toBe(true);
    expect(disabled('Show in inspector')).toBe(false);
  });

  it('has nothing to open from the touch bar when no selected node is drawn', () => {
    current = setUp();
    expect(openSelectionMenu(['gone'])).toBe(false);
    expect(screen.queryByRole('menu')).toBeNull();
  });

  it.each([
    { name: 'Shift+F10', key: { key: 'F10', shiftKey: true } },
    { name: 'the context-menu key', key: { key: 'ContextMenu' } },
  ])('opens by $name on a focused node and gives focus back on Escape', async ({ key }) => {
    current = setUp();
    const node = current.node('c2');
    node.focus();
    fireEvent.keyDown(node, key);
    const menu = await screen.findByRole('menu', { name: 'Card actions' });
    expect(selection()).toEqual(['c2']);
    fireEvent.keyDown(menu, { key: 'Escape' });
    await waitFor(() => expect(screen.queryByRole('menu')).toBeNull());
    expect(document.activeElement).toBe(node);
  });

  it('stays shut while a card editor is open', () => {
    current = setUp({ disabled: true });
    fireEvent.contextMenu(current.node('c1'));
    fireEvent.keyDown(current.node('c1'), { key: 'ContextMenu' });
    expect(screen.queryByRole('menu')).toBeNull();
    expect(selection()).toEqual([]);
  });
});

describe('the connection context menu', () => {
  it('offers the edge tools and selects the connection', async () => {
    current = setUp();
    fireEvent.contextMenu(screen.getByTestId('edge').querySelector('path')!);
    await screen.findByRole('menu', { name: 'Connection actions' });
    expect(current.edges.getState().selected).toEqual(['e1']);
    expect(disabled('Edit caption…')).toBe(false);
    expect(disabled('Disconnect')).toBe(true);
    fireEvent.click(entry('Reveal connected cards'));
    expect(current.edgeActions.onReveal).toHaveBeenCalled();
  });
});

describe('the canvas context menu', () => {
  it('creates and pastes at the pointer, and offers the area commands', async () => {
    current = setUp();
    fireEvent.contextMenu(screen.getByTestId('pane'), { clientX: 120, clientY: 80 });
    await screen.findByRole('menu', { name: 'Canvas actions' });
    expect(screen.queryByRole('menuitem', { name: 'Edit card' })).toBeNull();
    expect(disabled('Paste cards here')).toBe(false);
    expect(disabled('Fit surrounding areas to contents')).toBe(false);
    fireEvent.click(entry('Add card'));
    // The viewport is at (20, 10), zoom 2: the pointer lies at (50, 35) on the map.
    expect(current.pointActions['storyMap.addCard']).toHaveBeenCalledWith({ x: 50, y: 35 });
    expect(current.ran).toEqual([]);
  });
});
