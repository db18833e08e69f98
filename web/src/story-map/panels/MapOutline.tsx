// The document outline beside the map: the board view's outline limited to the map's scope, where
// choosing an entry selects and reveals it on the canvas. Structural edits wait while the map has
// moves not yet applied, since the document order they change is the one those moves rearrange.
import { useMemo } from 'react';
import { useStore } from 'zustand';
import type { Board } from '../../document';
import type { DocumentSession } from '../../document-state';
import { editingLocked } from '../../board/boardDispatch';
import { boardOutlineEdits, type OutlineEdits } from '../../outline/boardOutline';
import { OutlinePanel } from '../../outline/OutlinePanel';
import type { OutlinePosition } from '../../outline/position';
import type { OutlineNode } from '../../outline/tree';
import { REVEAL_LOCALLY_EVENT } from '../../reveal';
import { translate } from '../../i18n';
import { hasPending } from '../arrange';
import type { MapSelectionStore } from '../canvas/selectionStore';
import type { StoryMapStore } from '../store/storyMapStore';

export const PENDING_OUTLINE_ERROR = 'storyMap.plan.pendingBlocked';

/** The board view's outline edits, refused while the map holds moves not yet applied. */
export function mapOutlineEdits(session: DocumentSession, pending: () => boolean): OutlineEdits {
  const edits = boardOutlineEdits(session);
  const refused = { error: PENDING_OUTLINE_ERROR };
  return {
    ...edits,
    prepareMove: () => (pending() ? PENDING_OUTLINE_ERROR : edits.prepareMove()),
    onMove: (sources, target, placement) => (pending() ? refused : edits.onMove(sources, target, placement)),
    onDelete: (sources) => (pending() ? refused : edits.onDelete(sources)),
    onKeyboard: (sources, direction, duplicate) => (pending() ? refused : edits.onKeyboard(sources, direction, duplicate)),
  };
}

/** Shows the entry on the map (the card holding a heading for a heading); answers whether it could. */
export function revealEntryOnMap(node: OutlineNode, session: Pick<DocumentSession, 'notify'>): boolean {
  const id = node.itemId ?? node.columnId ?? node.boardId;
  const local = new CustomEvent(REVEAL_LOCALLY_EVENT, { detail: { cardId: id }, cancelable: true });
  // The map takes the reveal when it knows the entry; otherwise it is gone from the document.
  if (!window.dispatchEvent(local)) return true;
  session.notify(translate('outline.missing'));
  return false;
}

export interface MapOutlineProps {
  session: DocumentSession;
  store: StoryMapStore;
  boards: readonly Board[];
  selection: MapSelectionStore;
  visibleBoardIds: readonly string[];
  onClose(): void;
}

export function MapOutline({ session, store, boards, selection, visibleBoardIds, onClose }: MapOutlineProps) {
  const settings = useStore(session.store, (s) => s.settings);
  const activeBoard = useStore(session.store, (s) => s.activeBoard);
  const documentHandle = useStore(session.store, (s) => s.documentHandle);
  const locked = useStore(session.store, (s) => editingLocked(s));
  const ids = useStore(selection, (s) => s.ids);
  const edits = useMemo(() => mapOutlineEdits(session, () => !!store.layout && hasPending(store.layout)), [session, store]);
  // The outline follows the first selected card, column or board.
  const position = useMemo((): OutlinePosition | null => {
    for (const id of ids)
      for (const b of boards) {
        if (b.id === id) return { boardId: b.id };
        for (const c of b.columns) {
          if (c.id === id) return { boardId: b.id, columnId: c.id };
          if (c.items.some((i) => i.id === id)) return { boardId: b.id, columnId: c.id, itemId: id, offset: null };
        }
      }
    const active = boards[activeBoard];
    return active ? { boardId: active.id } : null;
  }, [ids, boards, activeBoard]);
  return (
    <OutlinePanel
      view="storyMap"
      boards={boards}
      settings={settings}
      activeBoardId={boards[activeBoard]?.id ?? null}
      visibleBoardIds={visibleBoardIds}
      documentKey={JSON.stringify(documentHandle)}
      locked={locked}
      position={position}
      edits={edits}
      onNavigate={(node) => revealEntryOnMap(node, session)}
      onClose={onClose}
      workspaceTool
    />
  );
}
