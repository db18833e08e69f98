// The Read View: one per opening window.
import { translate } from '../i18n';
import { focusWindow, windowExists } from '../bridge/windows';
import { createAppWindow, type Placement } from './createAppWindow';
import { resolveLogicalGeometry, type LogicalRect, type WindowGeometry } from './geometry';
import { heldWindow } from './heldWindow';
import { companionWindowLabel, currentWindowLabel } from './labels';
import { otherMonitorPlacement } from './placement';
import { requireSeparateWindows } from './platform';

export const COMPANION_SIZE = { width: 700, height: 900 };

const companion = heldWindow('companion:closed');

export function heldCompanionLabel(): string | null {
  return companion.label;
}

export async function openCompanionWindow(geometry?: WindowGeometry | null): Promise<string | null> {
  if (!requireSeparateWindows('openCompanionWindow')) return null;
  if (await companion.focusHeld()) return companion.label;
  const parent = currentWindowLabel();
  const label = companionWindowLabel(parent);
  // A window left from before this page reloaded keeps its label: take it over.
  if (await windowExists(label).catch(() => false)) {
    companion.hold(label);
    await focusWindow(label).catch(() => undefined);
    return label;
  }

  let rect: LogicalRect | undefined;
  let placement: Placement;
  if (geometry) {
    rect = await resolveLogicalGeometry(geometry);
    placement = { kind: 'at', x: rect.x, y: rect.y };
  } else {
    placement = await otherMonitorPlacement(COMPANION_SIZE.width, COMPANION_SIZE.height);
  }
  const created = await createAppWindow({
    label,
    role: 'companion',
    query: { companion: '1', parent },
    title: translate('window.roles.companion'),
    width: rect?.width ?? COMPANION_SIZE.width,
    height: rect?.height ?? COMPANION_SIZE.height,
    placement,
    geometry: rect,
    onGone: () => {
      if (companion.label === label) companion.forget();
    },
  });
  if (!created) return null;
  companion.hold(label);
  return label;
}
