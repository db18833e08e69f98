// The palette commands the read view contributes while it is shown: pages of the appearance
// menu, typewriter scrolling and the appearance presets.

export type AppearancePage = 'appearance' | 'typography' | 'paper' | 'backdrop';
export type ReadPreset = 'standard' | 'page';

export interface ReadAppearanceHandlers {
  openAppearancePage: (page: AppearancePage) => void;
  toggleTypewriter: () => void;
  switchPreset: (preset: ReadPreset) => void;
  resetPreset: () => void;
}

export interface ReadViewCommand {
  id: string;
  section: 'view';
  view: 'read';
  run: () => void;
}

const PAGES: readonly AppearancePage[] = ['appearance', 'typography', 'paper', 'backdrop'];
const PRESETS: readonly ReadPreset[] = ['standard', 'page'];

export function createReadViewCommands(handlers: ReadAppearanceHandlers): ReadViewCommand[] {
  const command = (id: string, run: () => void): ReadViewCommand => ({ id, section: 'view', view: 'read', run });
  return [
    ...PAGES.map((page) => command(`read.${page}`, () => handlers.openAppearancePage(page))),
    command('read.typewriter', handlers.toggleTypewriter),
    ...PRESETS.map((preset) => command(`read.preset.${preset}`, () => handlers.switchPreset(preset))),
    command('read.preset.reset', handlers.resetPreset),
  ];
}

// The palette reads the commands of the read view that is mounted now.
let contributed: ReadViewCommand[] = [];
const watchers = new Set<() => void>();

/** Offers the commands until the returned function withdraws them. */
export function contributeReadViewCommands(handlers: ReadAppearanceHandlers): () => void {
  const mine = createReadViewCommands(handlers);
  contributed = mine;
  watchers.forEach((w) => w());
  return () => {
    if (contributed === mine) contributed = [];
    watchers.forEach((w) => w());
  };
}

export function currentReadViewCommands(): readonly ReadViewCommand[] {
  return contributed;
}

export function watchReadViewCommands(watcher: () => void): () => void {
  watchers.add(watcher);
  return () => {
    watchers.delete(watcher);
  };
}

/** Runs a contributed command by id; false when none with that id is offered. */
export function runReadViewCommand(id: string): boolean {
  const command = contributed.find((c) => c.id === id);
  command?.run();
  return !!command;
}
