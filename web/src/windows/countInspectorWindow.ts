// The count inspector: one per opening window, its first payload carried in the query as JSON.
import { focusWindow, windowExists } from '../bridge/windows';
import { createAppWindow } from './createAppWindow';
import { heldWindow } from './heldWindow';
import { countInspectorWindowLabel, currentWindowLabel } from './labels';
import { requireSeparateWindows } from './platform';

export const COUNT_INSPECTOR_SIZE = { width: 320, height: 480 };
export const COUNT_INSPECTOR_MIN_WIDTH = 160;

const inspector = heldWindow('count-inspector:closed');

export function heldCountInspectorLabel(): string | null {
  return inspector.label;
}

export async function openCountInspectorWindow(
  title: string,
  initialPayload: unknown,
): Promise<string | null> {
  if (!requireSeparateWindows('openCountInspectorWindow')) return null;
  if (await inspector.focusHeld()) return inspector.label;
  const parent = currentWindowLabel();
  const label = countInspectorWindowLabel(parent);
  // A window left from before this page reloaded keeps its label: take it over.
  if (await windowExists(label).catch(() => false)) {
    inspector.hold(label);
    await focusWindow(label).catch(() => undefined);
    return label;
  }
  let initial: string | undefined;
  try {
    initial = JSON.stringify(initialPayload);
  } catch {
    initial = undefined;
  }
  const created = await createAppWindow({
    label,
    role: 'countInspector',
    query: { countInspector: '1', parent, initial },
    title,
    width: COUNT_INSPECTOR_SIZE.width,
    height: COUNT_INSPECTOR_SIZE.height,
    minWidth: COUNT_INSPECTOR_MIN_WIDTH,
    placement: { kind: 'center' },
    onGone: () => {
      if (inspector.label === label) inspector.forget();
    },
  });
  if (!created) return null;
  inspector.hold(label);
  return label;
}
