// The palette's way into composition: the focused column in a window of its own.
import { useCommandContribution } from '../command-palette/contributions';
import { openColumnComposition } from './openComposition';

export function useCompositionCommands(): void {
  useCommandContribution('composition', (ctx) => [
    {
      id: 'openComposition',
      title: ctx.t('column.width.openComposition'),
      section: 'view',
      views: ['board'],
      keywords: ['zen', 'composition', 'focus', 'write', 'distraction'],
      isAvailable: (c) => c.state.windowMode === 'external' && c.state.documentHandle !== null && !!c.state.boards[c.state.activeBoard]?.columns[c.state.focusedColumnIndex],
      run: (c) => openColumnComposition(c.state, c.state.activeBoard, c.state.focusedColumnIndex),
    },
  ]);
}
