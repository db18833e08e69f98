// The session's commands, as the header's Session button, its menu and the palette run them.
import type { PaletteCommand, Translate } from '../command-palette';
import type { SaveVariant } from './saving';

/** Window event that asks this window's session host to save (detail: `SessionSaveRequest`). */
export const SESSION_SAVE_REQUEST = 'tessmarch:session-save-request';

export interface SessionSaveRequest {
  variant: SaveVariant;
  quick: boolean;
}

export function requestSessionSave(request: SessionSaveRequest): void {
  window.dispatchEvent(new CustomEvent<SessionSaveRequest>(SESSION_SAVE_REQUEST, { detail: request }));
}

export const SESSION_COMMANDS = [
  { id: 'saveDocumentsWithDialog', request: { variant: 'documents', quick: false } },
  { id: 'quickSaveDocuments', request: { variant: 'documents', quick: true } },
  { id: 'saveWorkspaceWithDialog', request: { variant: 'workspace', quick: false } },
  { id: 'quickSaveWorkspace', request: { variant: 'workspace', quick: true } },
] as const satisfies ReadonlyArray<{ id: string; request: SessionSaveRequest }>;

/**
 * What a Session click does: Alt with Ctrl quick-saves the workspace, Alt the documents; else the
 * dialog, in its workspace variant in in-window mode or with Ctrl held.
 */
export function sessionClickRequest(event: { altKey: boolean; ctrlKey: boolean; metaKey: boolean }, inWindow: boolean): SessionSaveRequest {
  const primary = event.ctrlKey || event.metaKey;
  if (event.altKey && primary) return { variant: 'workspace', quick: true };
  if (event.altKey) return { variant: 'documents', quick: true };
  return { variant: inWindow || primary ? 'workspace' : 'documents', quick: false };
}

export function sessionPaletteCommands(t: Translate): PaletteCommand[] {
  return [
    {
      id: 'saveSession',
      title: t('session.commands.saveSession'),
      section: 'document',
      isAvailable: () => true,
      run: (ctx) => {
        ctx.close();
        requestSessionSave({ variant: ctx.surface.presentsInternally ? 'workspace' : 'documents', quick: false });
      },
    },
    ...SESSION_COMMANDS.map(
      (command): PaletteCommand => ({
        id: `session.${command.id}`,
        title: t(`session.${command.id}`),
        section: 'document',
        isAvailable: () => true,
        run: (ctx) => {
          ctx.close();
          requestSessionSave(command.request);
        },
      }),
    ),
  ];
}
