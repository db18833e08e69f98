import {
  focusWindow,
  setWindowAlwaysOnTop,
  showWindow,
  unminimizeWindow,
} from '../bridge/windows';
import { isWindowPinned } from './pin';

const ignore = () => undefined;
export const RAISE_ON_TOP_MS = 350;

// Some window managers ignore focus requests; a brief always-on-top lifts the window anyway.
export async function bringWindowToFront(label: string): Promise<void> {
  await showWindow(label).catch(ignore);
  await unminimizeWindow(label).catch(ignore);
  await focusWindow(label).catch(ignore);
  await setWindowAlwaysOnTop(true, label).catch(ignore);
  setTimeout(() => {
    // A pinned window stays on top: only the lift is undone.
    void setWindowAlwaysOnTop(isWindowPinned(label), label).catch(ignore);
  }, RAISE_ON_TOP_MS);
}
