// The palette's story commands on the map: new scenes and patterns, connections in
// reading order, rejoins, card types and the story start, for the selected cards.
import { useRef } from 'react';
import { useCommandContribution, type PaletteCommand } from '../../command-palette';
import type { DocumentSession } from '../../document-state';
import { translate } from '../../i18n';
import type { StoryCommand } from '../commands';
import { appliedMessage, applyStoryCommand } from '../connections/applyStoryCommand';
import type { MapSelectionStore } from '../canvas/selectionStore';
import type { StoryMapStore } from '../store/storyMapStore';
import { containerAt } from '../canvas/interaction';
import { placeAtDrop } from '../connections/placeAtDrop';

const CARD_TYPES = ['standard', 'scene', 'choice', 'ending', 'note'] as const;

export interface StoryToolOptions {
  store: StoryMapStore | null;
  session: DocumentSession;
  selection: MapSelectionStore;
}

/** Runs a story command on the map, tells the writer what happened and selects the created card; answers whether it applied. */
export function runOnMap(options: StoryToolOptions, command: StoryCommand): boolean {
  const { store, session, selection } = options;
  const outcome = applyStoryCommand(session, command, { layout: store?.layout ?? null });
  if (!outcome.applied) {
    session.notify(outcome.message);
    return false;
  }
  const message = appliedMessage(outcome.result);
  if (message) session.notify(message);
  if (outcome.result.selectedId) selection.getState().select([outcome.result.selectedId]);
  return true;
}

function selectedCards(options: StoryToolOptions): string[] {
  const cards = new Set(options.session.getState().boards.flatMap((b) => b.columns.flatMap((c) => c.items.map((i) => i.id))));
  return options.selection.getState().ids.filter((id) => cards.has(id));
}

/** A new scene in the frame under the point, drawn there. */
export function addSceneAt(options: StoryToolOptions, point: { x: number; y: number }): void {
  const layout = options.store?.layout;
  if (!options.store || !layout) return;
  const parentId = containerAt(layout, point);
  const before = options.selection.getState().ids;
  if (!runOnMap(options, { type: 'addScene', text: translate('storyTools.commands.newScene'), ...(parentId ? { parentId } : {}) })) return;
  const [created] = options.selection.getState().ids;
  if (created && options.selection.getState().ids !== before) void placeAtDrop(options.store, created, point);
}

/** The story commands aimed at a point of the map, for the canvas's context menu. */
export interface StoryPointActions {
  'storyMap.addScene'(point: { x: number; y: number }): void;
}

export function useStoryToolCommands(options: StoryToolOptions): StoryPointActions {
  const latest = useRef(options);
  latest.current = options;
  useCommandContribution('storyMapStory', (ctx) => {
    const now = latest.current;
    const editable = !now.session.getState().readOnly && !now.session.getState().fileConflict && !!now.store?.layout;
    const cards = selectedCards(now);
    const one = cards.length === 1 ? cards[0]! : null;
    const command = (id: string, title: string, available: boolean, make: () => StoryCommand): PaletteCommand => ({
      id,
      title,
      section: 'storyMap',
      isAvailable: () => editable && available,
      run: () => void runOnMap(latest.current, make()),
    });
    return [
      command('storyMap.addScene', ctx.t('storyTools.commands.addScene'), true, () => ({
        type: 'addScene',
        text: translate('storyTools.commands.newScene'),
        ...(one ? { afterId: one } : {}),
      })),
      command('storyMap.pattern', ctx.t('storyTools.commands.pattern'), true, () => ({ type: 'pattern' })),
      command('storyMap.connectSequence', ctx.t('storyTools.sequence.title'), cards.length >= 2, () => ({ type: 'connectSequence', ids: cards })),
      command('storyMap.rejoin', ctx.t('storyTools.commands.rejoin'), cards.length >= 3, () => ({
        type: 'rejoin',
        ids: cards.slice(0, -1),
        destination: { id: cards[cards.length - 1]! },
      })),
      ...CARD_TYPES.map((type) =>
        command(`storyMap.cardType.${type}`, ctx.t(`storyTools.commands.cardType.${type}`), one !== null, () => ({ type: 'setType', id: one!, value: type })),
      ),
      command('storyMap.storyStart', ctx.t('storyTools.commands.storyStart'), one !== null, () => ({ type: 'setStart', id: one!, value: true })),
    ];
  });
  return { 'storyMap.addScene': (point) => addSceneAt(latest.current, point) };
}
