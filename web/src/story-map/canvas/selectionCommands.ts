// The map's commands on the selected cards: copy, cut, group or ungroup, delete (after the writer
// confirms) and play from a card. Each goes to the document as one map step
// against the boards it was planned on, so a document changed in between refuses it.
import { useRef } from 'react';
import { useCommandContribution, type PaletteCommand } from '../../command-palette';
import type { Board } from '../../document';
import type { DocumentSession, DocumentWindowAction } from '../../document-state';
import type { MapAction } from '../../editing/actions';
import { translate } from '../../i18n';
import { shortcutLabel } from '../../shortcuts';
import { copyCardsToClipboard } from '../../workspace-commands/cardClipboard';
import { playControls } from '../../play/window/playControls';
import type { StoryMapStore } from '../store/storyMapStore';
import type { MapSelectionStore } from './selectionStore';

export interface SelectionCommandOptions {
  store: StoryMapStore | null;
  session: DocumentSession;
  selection: MapSelectionStore;
  /** Asks the writer before the cards go; `confirm` then deletes them. */
  onAskDelete(ids: string[], confirm: () => void): void;
}

interface Place {
  b: number;
  c: number;
  index: number;
  kind: 'card' | 'group';
  groupId: string | null;
}

function placesOf(boards: readonly Board[], ids: readonly string[]): Map<string, Place> {
  const wanted = new Set(ids);
  const out = new Map<string, Place>();
  boards.forEach((board, b) =>
    board.columns.forEach((column, c) =>
      column.items.forEach((item, index) => {
        if (wanted.has(item.id)) out.set(item.id, { b, c, index, kind: item.kind === 'group' ? 'group' : 'card', groupId: item.groupId });
      }),
    ),
  );
  return out;
}

/** What grouping means for the selection: ungroup one group, group loose cards of one column, or nothing. */
export function groupingOf(boards: readonly Board[], ids: readonly string[]): { kind: 'ungroup'; at: Place } | { kind: 'group'; at: Place; ids: string[] } | null {
  const places = placesOf(boards, ids);
  if (places.size === 0 || places.size !== ids.length) return null;
  const all = [...places.values()];
  if (all.length === 1 && all[0]!.kind === 'group') return { kind: 'ungroup', at: all[0]! };
  const first = all[0]!;
  // Groups cannot contain other groups, and a group lives in one column.
  if (all.some((p) => p.kind !== 'card' || p.groupId !== null || p.b !== first.b || p.c !== first.c)) return null;
  return { kind: 'group', at: first, ids: [...places.keys()] };
}

function dispatchChecked(session: DocumentSession, action: DocumentWindowAction): boolean {
  const before = session.getState().boards;
  session.dispatch(action);
  return session.getState().boards !== before;
}

export function useMapSelectionCommands(options: SelectionCommandOptions): void {
  const latest = useRef(options);
  latest.current = options;

  const selectedCards = () => {
    const { store, selection } = latest.current;
    return selection.getState().ids.filter((id) => store?.layout?.nodes[id]?.kind === 'card');
  };
  const editable = () => {
    const state = latest.current.session.getState();
    return !state.readOnly && !state.fileConflict && !!latest.current.store?.layout;
  };
  const deleteCards = (ids: readonly string[]) => {
    const { session } = latest.current;
    const before = session.getState().boards;
    // From the last item back, so each index still points where it did when the step was planned.
    const actions: MapAction[] = [...placesOf(before, ids).values()]
      .sort((a, z) => z.b - a.b || z.c - a.c || z.index - a.index)
      .map((p) => ({ type: 'DELETE_ITEM', boardIndex: p.b, columnIndex: p.c, itemIndex: p.index }));
    if (actions.length === 0) return;
    if (dispatchChecked(session, { type: 'APPLY_MAP_ACTIONS', actions, expectedBoards: before } as DocumentWindowAction)) latest.current.selection.getState().select([]);
    else session.notify(translate('storyMap.editor.changed'));
  };

  const copyItems = (ids: readonly string[]): boolean => {
    const { session } = latest.current;
    const chosen = new Set(ids);
    const items = session.getState().boards.flatMap((b) => b.columns.flatMap((c) => c.items));
    // A group is copied with its members, in document order.
    const cards = items.filter((i) => chosen.has(i.id) || (i.groupId !== null && chosen.has(i.groupId)));
    if (copyCardsToClipboard(cards)) return true;
    session.notify(translate('storyMap.commands.copyFailed'));
    return false;
  };

  useCommandContribution('storyMapSelection', (ctx) => {
    const command = (id: string, title: string, available: () => boolean, run: () => void): PaletteCommand => ({ id, title, section: 'storyMapSelection', isAvailable: available, run });
    return [
      { ...command('storyMap.cut', ctx.t('storyMap.commands.cut'), () => editable() && selectedCards().length > 0, () => {
        // What is cut is exactly what goes: the selected cards, without the groups around them.
        const ids = selectedCards();
        if (copyItems(ids)) deleteCards(ids);
      }), keys: [shortcutLabel(ctx.t, 'cutCards')] },
      { ...command('storyMap.copy', ctx.t('storyMap.commands.copy'), () => selectedCards().length > 0 || latest.current.selection.getState().ids.some((id) => latest.current.store?.layout?.nodes[id]?.kind === 'group'), () => void copyItems(latest.current.selection.getState().ids.filter((id) => ['card', 'group'].includes(latest.current.store?.layout?.nodes[id]?.kind ?? '')))), keys: [shortcutLabel(ctx.t, 'copySelection')] },
      command('storyMap.group', ctx.t('storyMap.commands.group'), () => editable() && groupingOf(ctx.state.boards, latest.current.selection.getState().ids) !== null, () => {
        const { session, selection } = latest.current;
        const boards = session.getState().boards;
        const plan = groupingOf(boards, selection.getState().ids);
        if (!plan) return session.notify(ctx.t('storyMap.commands.groupRefused'));
        const action = plan.kind === 'ungroup'
          ? { type: 'UNGROUP_ITEM', boardIndex: plan.at.b, columnIndex: plan.at.c, itemIndex: plan.at.index }
          : { type: 'GROUP_SELECTED_ITEMS', boardIndex: plan.at.b, columnIndex: plan.at.c, itemIds: plan.ids };
        if (!dispatchChecked(session, { type: 'APPLY_MAP_DOCUMENT_ACTION', expectedBoards: boards, action } as DocumentWindowAction)) session.notify(ctx.t('storyMap.editor.changed'));
      }),
      command('storyMap.playFromCard', ctx.t('storyMap.sets.playFromCard'), () => selectedCards().length === 1 && latest.current.selection.getState().ids.length === 1 && playControls.available(), () => {
        const [id] = selectedCards();
        if (id) playControls.playFromCard(id);
      }),
      command('storyMap.delete', ctx.t('storyMap.commands.delete'), () => editable() && selectedCards().length > 0, () => {
        const ids = selectedCards();
        latest.current.onAskDelete(ids, () => deleteCards(ids));
      }),
    ];
  });
}
