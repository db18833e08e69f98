// The header's Session button: its click variants, its menu of the four session commands and a
// dot while the session has unsaved changes.
import type { DocumentWindowState } from '../document-state';
import type { HeaderTool } from '../header/ToolButton';
import { LayersIcon } from '../icons';
import { readActiveSession } from './activeSession';
import { requestSessionSave, SESSION_COMMANDS, sessionClickRequest } from './sessionCommands';
import { isDesktopShell } from './shell';

type Translate = (key: string, values?: Record<string, unknown>) => string;

export function sessionTool(state: DocumentWindowState, t: Translate, inWindow: boolean): HeaderTool | null {
  if (!state.documentHandle || !isDesktopShell()) return null;
  const unsaved = readActiveSession(state.activeSession)?.dirty === true;
  return {
    id: 'session',
    label: unsaved ? `${t('session.button')} (${t('session.unsaved')})` : t('session.button'),
    menuLabel: t('session.button'),
    icon: LayersIcon,
    onClick: (event) => requestSessionSave(sessionClickRequest(event, inWindow)),
    badge: unsaved ? <span className="session-unsaved-dot" data-session-unsaved="" aria-hidden="true" /> : undefined,
    options: () => ({
      id: 'session',
      title: t('session.menuTitle'),
      sections: [
        {
          id: 'session',
          items: SESSION_COMMANDS.map((command) => ({
            id: command.id,
            label: t(`session.${command.id}`),
            onSelect: () => requestSessionSave(command.request),
          })),
        },
      ],
    }),
  };
}
