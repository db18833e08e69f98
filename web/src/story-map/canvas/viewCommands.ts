// Palette commands of the map's boards and of the Cues panel: show or hide every board (one step
// of the layout history), and the cue search, scope and sort the panel keeps on the device.
import type { CommandContext, PaletteCommand } from '../../command-palette';
import type { Board } from '../../document';
import type { StoryMapStore } from '../store/storyMapStore';
import { requestCueSearch, setCueSetting } from '../story-tools/cueSettings';
import type { CueScope, CueSort } from '../story-tools/cues';
import { changeBoards, mapBoards } from './boardVisibility';

export interface ViewCommandDeps {
  store(): Pick<StoryMapStore, 'layout' | 'update' | 'updatePreferences'> | null;
  boards(): readonly Board[];
  /** A card editor is open on the map. */
  editing(): boolean;
}

const SCOPES: CueScope[] = ['all', 'visible', 'active'];
const SORTS: CueSort[] = ['name', 'appearance'];

export function viewCommands(ctx: Pick<CommandContext, 't'>, deps: ViewCommandDeps): PaletteCommand[] {
  const boardsCommand = (id: string, title: string, how: 'show' | 'hide'): PaletteCommand => ({
    id,
    title,
    section: 'storyMap',
    isAvailable: () => !!deps.store()?.layout && !deps.editing(),
    run: () => {
      const store = deps.store();
      const layout = store?.layout;
      if (!store || !layout) return;
      const next = changeBoards(
        layout,
        mapBoards(deps.boards(), layout).map((b) => b.id),
        how,
      );
      if (next !== layout) store.update(next, true);
    },
  });
  return [
    boardsCommand('storyMap.showAllBoards', ctx.t('storyMap.canvas.showAllBoards'), 'show'),
    boardsCommand('storyMap.hideAllBoards', ctx.t('storyMap.canvas.hideAllBoards'), 'hide'),
    {
      id: 'storyMap.cues.search',
      title: ctx.t('storyMap.commands.cuesSearch'),
      section: 'storyMap',
      keywords: ['cues', 'search', 'find'],
      isAvailable: () => true,
      run: () => {
        // The panel shows in the side row, which full width would hide.
        deps.store()?.updatePreferences((p) => ({ ...p, fullWidth: null, view: { ...p.view, cues: true } }));
        requestCueSearch();
      },
    },
    ...SCOPES.map(
      (scope): PaletteCommand => ({
        id: `storyMap.cues.scope.${scope}`,
        title: ctx.t('storyMap.commands.cuesScope', { scope: ctx.t(`storyPanels.cues.scopes.${scope}`) }),
        section: 'storyMap',
        keywords: ['cues', 'scope'],
        isAvailable: () => true,
        run: () => setCueSetting('scope', scope),
      }),
    ),
    ...SORTS.map(
      (sort): PaletteCommand => ({
        id: `storyMap.cues.sort.${sort}`,
        title: ctx.t('storyMap.commands.cuesSort', { sort: ctx.t(`storyPanels.cues.sorts.${sort}`) }),
        section: 'storyMap',
        keywords: ['cues', 'sort'],
        isAvailable: () => true,
        run: () => setCueSetting('sort', sort),
      }),
    ),
  ];
}
