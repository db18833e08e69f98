// The context a command runs in, made from the window's session: shared by the palette and the
// menus that offer palette commands, so both see the same availability.
import { dispatchBoard } from '../board/boardDispatch';
import type { DocumentSession } from '../document-state';
import { translate } from '../i18n';
import { showToast } from '../workspace/toasts';
import { currentCommandView } from './mainView';
import type { CommandContext, SurfacePresenter } from './types';

export interface CommandContextHooks {
  close(): void;
  openSubMenu(id: string): void;
  closeSubMenu(): void;
}

const NO_HOOKS: CommandContextHooks = { close: () => undefined, openSubMenu: () => undefined, closeSubMenu: () => undefined };

export function makeCommandContext(session: DocumentSession, surface: SurfacePresenter, hooks: CommandContextHooks = NO_HOOKS): CommandContext {
  const now = session.getState();
  return {
    state: now,
    dispatch: (action) => dispatchBoard(session, action),
    t: (key, values) => translate(key, values),
    view: currentCommandView(now),
    surface,
    notify: (text) => void showToast(text),
    ...hooks,
  };
}
