import { availableMonitors, currentMonitor } from '../bridge/windows';
import type { Placement } from './createAppWindow';

// With more than one monitor, a companion view goes on another monitor than the one the user works on.
export async function otherMonitorPlacement(width: number, height: number): Promise<Placement> {
  try {
    const monitors = await availableMonitors();
    if (monitors.length <= 1) return { kind: 'center' };
    const here = await currentMonitor();
    const other = monitors.find((m) => m.name !== (here?.name ?? null));
    if (!other) return { kind: 'center' };
    return {
      kind: 'at',
      x: other.x + Math.round((other.width - width) / 2),
      y: other.y + Math.round((other.height - height) / 2),
    };
  } catch {
    return { kind: 'center' };
  }
}
