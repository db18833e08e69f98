// The palette's ways into composition: the focused column, or global Zen from its board.
import { useCommandContribution } from '../command-palette/contributions';
import type { CommandContext } from '../command-palette/types';
import { openColumnComposition } from './openComposition';

const canOpen = (c: CommandContext) =>
  (c.state.windowMode === 'external' || c.surface.presentsInternally) && c.state.documentHandle !== null && !!c.state.boards[c.state.activeBoard]?.columns[c.state.focusedColumnIndex];

export function useCompositionCommands(): void {
  useCommandContribution('composition', (ctx) => [
    {
      id: 'openComposition',
      title: ctx.t('column.width.openComposition'),
      section: 'view',
      views: ['board'],
      keywords: ['zen', 'composition', 'focus', 'write', 'distraction'],
      isAvailable: canOpen,
      run: (c) => openColumnComposition(c.state, c.state.activeBoard, c.state.focusedColumnIndex, c.surface),
    },
    {
      id: 'openGlobalZen',
      title: ctx.t('composition.workspace.open'),
      section: 'view',
      views: ['board'],
      keywords: ['zen', 'composition', 'columns', 'boards'],
      isAvailable: canOpen,
      run: (c) => openColumnComposition(c.state, c.state.activeBoard, c.state.focusedColumnIndex, c.surface, true),
    },
  ]);
}
