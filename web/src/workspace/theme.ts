// Switching the theme of this device from the workspace. The document state keeps the theme but
// has no action for changing it yet, so the stored preference and the state are set here.
import type { DocumentSession } from '../document-state';
import type { Theme } from '../document-state/viewPreferences';

export const THEME_KEY = 'kanban_theme';

export function setTheme(session: DocumentSession, theme: Theme): void {
  try {
    localStorage.setItem(THEME_KEY, theme);
  } catch {
    // Storage may be full or disabled; the theme then lasts for this window only.
  }
  const state = session.getState();
  if (state.theme !== theme) session.store.setState({ ...state, theme }, true);
}
