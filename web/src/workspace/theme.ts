// Switching the theme of this device from the workspace.
import type { DocumentSession } from '../document-state';
import type { Theme } from '../document-state/viewPreferences';

export const THEME_KEY = 'kanban_theme';

export function setTheme(session: DocumentSession, theme: Theme): void {
  session.dispatch({ type: 'SET_THEME', theme });
}
