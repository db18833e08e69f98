// The editing life of one card: start, the draft as it is typed, a change made underneath it,
// commit, cancel and discard.
import { useCallback, useEffect, useRef, useState } from 'react';
import type { Board, Card } from '../document';
import type { DocumentSession, DraftCommit } from '../document-state';
import type { ConflictChoice } from './draftMerge';
import { adoptCardChange, hasUncommittedChanges, planCommit, resolveConflict, startDraft, type CaretPlace, type DraftState } from './draftState';
import { cardFields, type EditTextOptions } from './editText';
import { DRAFT_EDITOR_SYNC, listenWindow, sendWindowEvent, type SyncDetail } from './cardEvents';

export interface CardPlaceNow {
  boardIndex: number;
  columnIndex: number;
  itemIndex: number;
  card: Card;
}

export function findCardPlace(boards: readonly Board[], itemId: string): CardPlaceNow | null {
  for (let b = 0; b < boards.length; b++) {
    const columns = boards[b]!.columns;
    for (let c = 0; c < columns.length; c++) {
      const i = columns[c]!.items.findIndex((card) => card.id === itemId);
      if (i !== -1) return { boardIndex: b, columnIndex: c, itemIndex: i, card: columns[c]!.items[i]! };
    }
  }
  return null;
}

const sameFields = (a: unknown, b: unknown) => JSON.stringify(a) === JSON.stringify(b);

export interface CardDraftControls {
  draft: DraftState | null;
  confirmingDiscard: boolean;
  start: (caret?: CaretPlace, created?: boolean) => void;
  update: (text: string, selectionStart: number, selectionEnd: number) => void;
  /** Writes the draft and closes the editor; false when the document refuses edits now. */
  commit: () => boolean;
  /** Closes without saving, asking first when the draft has uncommitted changes. */
  cancel: () => void;
  keepEditing: () => void;
  discard: () => void;
  resolve: (choice: ConflictChoice) => void;
}

export function useCardDraft(item: Card, options: EditTextOptions, session: DocumentSession): CardDraftControls {
  const [draft, setDraft] = useState<DraftState | null>(null);
  const [confirmingDiscard, setConfirmingDiscard] = useState(false);
  const draftRef = useRef(draft);
  draftRef.current = draft;
  const optionsRef = useRef(options);
  optionsRef.current = options;
  const itemId = item.id;

  const refused = () => {
    const s = session.getState();
    return s.readOnly || s.fileConflict !== null;
  };

  const close = useCallback(() => {
    draftRef.current = null;
    setDraft(null);
    setConfirmingDiscard(false);
  }, []);

  const removeIfCreatedAndEmpty = useCallback(() => {
    const d = draftRef.current;
    if (!d?.created) return;
    const place = findCardPlace(session.getState().boards, itemId);
    if (place && place.card.text.trim() === '') {
      session.dispatch({ type: 'DELETE_ITEM', boardIndex: place.boardIndex, columnIndex: place.columnIndex, itemIndex: place.itemIndex });
    }
  }, [session, itemId]);

  const commit = useCallback((): boolean => {
    const d = draftRef.current;
    if (!d) return true;
    const place = findCardPlace(session.getState().boards, itemId);
    if (!place) {
      close();
      return true;
    }
    const plan = planCommit(d, cardFields(place.card), optionsRef.current);
    if (plan.kind === 'none') {
      close();
      return true;
    }
    // What was typed stays in the editor until the document takes it. A file that changed on disk
    // while the editor was open does not hold it back: the window keeps it for the writer's choice.
    const s = session.getState();
    if (s.readOnly) return false;
    const at = { boardIndex: place.boardIndex, columnIndex: place.columnIndex, itemIndex: place.itemIndex };
    const edit: DraftCommit = plan.kind === 'delete' ? { type: 'DELETE_ITEM', ...at } : { type: 'EDIT_ITEM', ...at, item: plan.patch };
    session.dispatch(s.fileConflict !== null ? { type: 'KEEP_DRAFT', edit } : edit);
    close();
    return true;
  }, [session, itemId, close]);

  const start = useCallback(
    (caret: CaretPlace = 'end', created = false) => {
      if (refused()) return;
      if (draftRef.current) return;
      const next = startDraft(cardFields(item), optionsRef.current, caret, created);
      draftRef.current = next;
      setDraft(next);
      // Another card's editor commits when this one opens.
      sendWindowEvent(DRAFT_EDITOR_SYNC, { ownerId: itemId } satisfies SyncDetail);
    },
    [item, itemId],
  );

  useEffect(
    () =>
      listenWindow<SyncDetail>(DRAFT_EDITOR_SYNC, (detail) => {
        if (detail?.ownerId !== itemId && draftRef.current) commit();
      }),
    [itemId, commit],
  );

  // The card changed underneath the open draft: merge the change into it.
  useEffect(() => {
    const d = draftRef.current;
    if (!d) return;
    const fields = cardFields(item);
    if (sameFields(fields, d.base) || (d.conflict && sameFields(fields, d.conflict.theirs))) return;
    const next = adoptCardChange(d, fields, optionsRef.current);
    draftRef.current = next;
    setDraft(next);
  }, [item]);

  const update = useCallback((text: string, selectionStart: number, selectionEnd: number) => {
    const d = draftRef.current;
    if (!d) return;
    const next = { ...d, text, selectionStart, selectionEnd };
    draftRef.current = next;
    setDraft(next);
  }, []);

  const cancel = useCallback(() => {
    const d = draftRef.current;
    if (!d) return;
    if (hasUncommittedChanges(d)) {
      setConfirmingDiscard(true);
      return;
    }
    removeIfCreatedAndEmpty();
    close();
  }, [close, removeIfCreatedAndEmpty]);

  const discard = useCallback(() => {
    removeIfCreatedAndEmpty();
    close();
  }, [close, removeIfCreatedAndEmpty]);

  const resolve = useCallback((choice: ConflictChoice) => {
    const d = draftRef.current;
    if (!d) return;
    const next = resolveConflict(d, choice, optionsRef.current);
    draftRef.current = next;
    setDraft(next);
  }, []);

  return {
    draft,
    confirmingDiscard,
    start,
    update,
    commit,
    cancel,
    keepEditing: () => setConfirmingDiscard(false),
    discard,
    resolve,
  };
}
