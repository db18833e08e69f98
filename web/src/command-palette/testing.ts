// A command context over a window state, for tests of the registry, the list and the ranking.
import { initialDocumentWindowState, type DocumentWindowState } from '../document-state';
import { initTranslations, translate } from '../i18n';
import type { CommandContext, PaletteCommand } from './types';

initTranslations('en');

export function testContext(state: Partial<DocumentWindowState> = {}, view: CommandContext['view'] = 'board'): CommandContext {
  return {
    state: { ...initialDocumentWindowState(), ...state },
    dispatch: () => undefined,
    t: (key, values) => translate(key, values),
    view,
    surface: { presentSurface: () => undefined, presentsInternally: false, allowsExternalWindowActions: true },
    notify: () => undefined,
    close: () => undefined,
    openSubMenu: () => undefined,
    closeSubMenu: () => undefined,
  };
}

export function command(id: string, title: string, extra: Partial<PaletteCommand> = {}): PaletteCommand {
  return { id, title, section: 'global', isAvailable: () => true, run: () => undefined, ...extra };
}
