// The palette command that switches the default connection and model.
import type { PaletteCommand, Translate } from '../../command-palette/types';
import { allModelChoices } from './models';
import { loadConnections, setCurrentModel } from './store';

export function aiModelCommands(t: Translate): PaletteCommand[] {
  return [
    {
      id: 'aiModel',
      title: t('ai.model.command'),
      description: t('ai.model.description'),
      section: 'settings',
      subMenuTitle: t('ai.model.menuTitle'),
      isAvailable: () => allModelChoices(loadConnections()).length > 1,
      run: (ctx) => ctx.openSubMenu('aiModel'),
      subCommands: () =>
        allModelChoices(loadConnections()).map((choice, i) => ({
          id: `aiModel.${i}`,
          title: t('ai.model.value', { connection: choice.connection.label, model: choice.model }),
          section: 'settings',
          isAvailable: () => !choice.current,
          run: () => {
            try {
              setCurrentModel(choice.connection.id, choice.model, true);
            } catch {
              // The palette has no place for a storage error; the choice is simply not kept.
            }
          },
        })),
    },
  ];
}
