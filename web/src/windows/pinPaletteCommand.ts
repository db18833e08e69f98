// The palette's pin command, as the pin button contributes it while mounted.
import type { PaletteCommand } from '../command-palette/types';

export const PIN_CONTRIBUTION_ID = 'alwaysOnTop';

export function pinPaletteCommand(pinned: boolean, togglePinned: () => unknown, t: (key: string) => string): PaletteCommand {
  return {
    id: 'togglePinWindow',
    title: t(pinned ? 'windowPin.unpin' : 'windowPin.pin'),
    section: 'document',
    keywords: ['pin', 'always', 'top', 'float', 'window'],
    isAvailable: () => true,
    run: () => void togglePinned(),
  };
}
