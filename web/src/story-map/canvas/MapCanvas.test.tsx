import { act, fireEvent, render } from '@testing-library/react';
import { ReactFlowProvider, useReactFlow, type ReactFlowInstance, type Viewport } from '@xyflow/react';
import { beforeAll, describe, expect, it, vi } from 'vitest';
import { idOf, layoutOf, parsed, TWO_COLUMNS } from '../arrange/testDocument';
import type { ScrollMode } from '../model/preferences';
import { documentWalk, type WalkEntry } from '../model/walk';
import { createMapEdges } from './edgeStore';
import { createGestureGate, type GestureGate } from './gestureGate';
import { MapCanvas } from './MapCanvas';
import { createMapSelection } from './selectionStore';

beforeAll(() => {
  globalThis.ResizeObserver ??= class {
    observe() {}
    unobserve() {}
    disconnect() {}
  } as unknown as typeof ResizeObserver;
});

const doc = parsed(TWO_COLUMNS);
const id = (text: string) => idOf(doc.boards, text);

function renderCanvas(
  scrollMode: ScrollMode = 'auto',
  gestures: GestureGate = createGestureGate(),
  viewport: Viewport = { x: 0, y: 0, zoom: 0.5 },
  storyTypes: ReadonlyMap<string, string> = new Map(),
) {
  const layout = { ...layoutOf(doc), viewport };
  const walk = new Map<string, WalkEntry>(documentWalk(doc.boards).map((e) => [e.id, e]));
  const selection = createMapSelection();
  const onViewport = vi.fn();
  let flow: ReactFlowInstance | null = null;
  function Grab() {
    flow = useReactFlow();
    return null;
  }
  const noop = () => {};
  const view = render(
    <ReactFlowProvider>
      <Grab />
      <MapCanvas
        layout={layout}
        walk={walk}
        storyTypes={storyTypes}
        selection={selection}
        activeBoardId={null}
        grid={false}
        snap={false}
        minimap={false}
        readOnly={false}
        onLayout={noop}
        onViewport={onViewport}
        onOpenEditor={noop}
        onHint={noop}
        hints={{ drag: '', duplicate: '', resize: '', ghost: 'Previous position' }}
        onDuplicate={noop}
        display={{}}
        edges={createMapEdges()}
        choiceOptions={new Map()}
        handleSize={16}
        marqueeMode="directional"
        scrollMode={scrollMode}
        gestures={gestures}
      />
    </ReactFlowProvider>,
  );
  const node = (text: string) => view.container.querySelector(`.react-flow__node[data-id="${id(text)}"]`)!;
  const surface = view.container.querySelector('.react-flow')!;
  return { selection, node, surface, viewport: () => flow!.getViewport(), setViewport: (v: Viewport) => flow!.setViewport(v), onViewport };
}

const gestureEnd = () => act(() => new Promise((resolve) => setTimeout(resolve, 250)));

describe('clicks on map nodes', () => {
  it.each([
    ['a click replaces the selection', ['Opening', 'Return'], 'Meeting', {}, ['Meeting']],
    ['Shift adds to it', ['Opening'], 'Meeting', { shiftKey: true }, ['Opening', 'Meeting']],
    ['Shift on a selected card keeps it', ['Opening', 'Meeting'], 'Meeting', { shiftKey: true }, ['Opening', 'Meeting']],
    ['Ctrl removes from it', ['Opening', 'Meeting'], 'Opening', { ctrlKey: true }, ['Meeting']],
    ['Ctrl on a card of a selected column leaves the column’s other cards', ['Act One'], 'Storm', { ctrlKey: true }, ['Opening', 'Meeting']],
  ] as const)('%s', (_name, before, clicked, keys, after) => {
    const { selection, node } = renderCanvas();
    act(() => selection.getState().select(before.map(id)));
    fireEvent.click(node(clicked), keys);
    expect(selection.getState().ids).toEqual(after.map(id));
    // React Flow draws what the map selected.
    const drawn = [...document.querySelectorAll('.react-flow__node.selected')].map((n) => n.getAttribute('data-id'));
    expect(drawn.sort()).toEqual(after.map(id).sort());
  });
});

describe('nodes out of view', () => {
  it('are not drawn to be measured, except story cards, whose ports React Flow measures', () => {
    renderCanvas('auto', createGestureGate(), { x: -100000, y: -100000, zoom: 1 }, new Map([[id('Storm'), 'scene']]));
    const drawn = [...document.querySelectorAll('.react-flow__node')].map((n) => n.getAttribute('data-id'));
    expect(drawn).toEqual([id('Storm')]);
  });
});

describe('the wheel on the canvas', () => {
  it.each([
    ['Ctrl-wheel zooms about the pointer', 'auto', { deltaY: -100, ctrlKey: true }, 'zoom'],
    ['a pixel wheel without a known device pans', 'auto', { deltaY: 30 }, 'pan'],
    ['"Always zoom" zooms', 'zoom', { deltaY: -100 }, 'zoom'],
    ['"Always pan" pans a notch', 'pan', { deltaY: 120, deltaMode: 0 }, 'pan'],
  ] as const)('%s', async (_name, mode, wheel, expected) => {
    const { surface, viewport, onViewport } = renderCanvas(mode);
    fireEvent.wheel(surface.querySelector('.react-flow__pane')!, { clientX: 0, clientY: 0, ...wheel });
    await gestureEnd();
    const now = viewport();
    if (expected === 'zoom') expect(now.zoom).toBeGreaterThan(0.5);
    else expect(now).toEqual({ x: 0, y: -wheel.deltaY, zoom: 0.5 });
    // The gesture's end is reported once, with where it ended.
    expect(onViewport).toHaveBeenCalledTimes(1);
    expect(onViewport).toHaveBeenLastCalledWith(now);
  });
});

describe('gestures on the canvas', () => {
  it('hold what waits for them from a pointer’s press to its release anywhere, and through a wheel gesture', async () => {
    const gestures = createGestureGate();
    const { surface } = renderCanvas('auto', gestures);
    const pane = surface.querySelector('.react-flow__pane')!;
    fireEvent.pointerDown(pane);
    expect(gestures.busy()).toBe(true);
    fireEvent.pointerUp(document.body);
    expect(gestures.busy()).toBe(false);
    fireEvent.wheel(pane, { clientX: 0, clientY: 0, deltaY: -100, ctrlKey: true });
    // The controller moves the view in the next frame.
    await act(() => new Promise((resolve) => setTimeout(resolve, 50)));
    expect(gestures.busy()).toBe(true);
    await gestureEnd();
    expect(gestures.busy()).toBe(false);
  });
});

describe('a drag that pans the view', () => {
  function startDrag() {
    const canvas = renderCanvas();
    const card = canvas.node('Meeting');
    // The drag library reads the event's window, which this test environment's events leave out.
    const mouse = (target: EventTarget, type: string, x: number, y: number) => {
      const event = new MouseEvent(type, { bubbles: true, cancelable: true, clientX: x, clientY: y, button: 0, buttons: 1 });
      Object.defineProperty(event, 'view', { value: window });
      act(() => void target.dispatchEvent(event));
    };
    mouse(card, 'mousedown', 100, 100);
    mouse(window, 'mousemove', 130, 120);
    // Held at the pane's edge, the drag moves the view on every frame.
    const panTo = async (x: number) => {
      await act(async () => {
        await canvas.setViewport({ x, y: 0, zoom: 0.5 });
      });
      await gestureEnd();
    };
    return { ...canvas, release: () => mouse(window, 'mouseup', 130, 120), panTo };
  }

  it('reports the view once, where it ended, when the drag ends', async () => {
    const { viewport, onViewport, panTo, release } = startDrag();
    expect(document.querySelectorAll('[role="img"][aria-label="Previous position"]')).toHaveLength(1);
    for (const x of [-20, -40, -60]) await panTo(x);
    expect(onViewport).not.toHaveBeenCalled();
    release();
    await gestureEnd();
    expect(onViewport).toHaveBeenCalledTimes(1);
    expect(onViewport).toHaveBeenLastCalledWith(viewport());
    expect(viewport()).toEqual({ x: -60, y: 0, zoom: 0.5 });
  });

  it('goes back to where it started when Escape cancels the drag', async () => {
    const { viewport, onViewport, panTo } = startDrag();
    for (const x of [-20, -40]) await panTo(x);
    act(() => void window.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', bubbles: true })));
    await gestureEnd();
    expect(viewport()).toEqual({ x: 0, y: 0, zoom: 0.5 });
    expect(onViewport).not.toHaveBeenCalled();
  });
});

describe('the canvas far out', () => {
  it.each([
    [0.5, { compact: false, far: false }],
    [0.2, { compact: true, far: false }],
    [0.1, { compact: true, far: true }],
  ])('at zoom %s marks the bands its styles draw', async (zoom, expected) => {
    const { surface, setViewport } = renderCanvas();
    await act(async () => {
      await setViewport({ x: 0, y: 0, zoom });
    });
    expect({ compact: surface.hasAttribute('data-compact'), far: surface.hasAttribute('data-far') }).toEqual(expected);
  });
});
