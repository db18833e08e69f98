// Whether this page runs in the desktop shell, where windows of their own exist.
import { supportsSeparateWindows } from '../windows/platform';

export function isDesktopShell(): boolean {
  return supportsSeparateWindows();
}
