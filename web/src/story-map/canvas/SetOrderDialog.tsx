// "Apply set order to document…": the destination column, the refusal when the set cannot be
// moved, and the move applied and checked as one document step.
import { useState } from 'react';
import { useTranslation } from 'react-i18next';
import { documentOfBoards } from '../../document';
import type { DocumentSession } from '../../document-state';
import { Dialog } from '../../ui';
import { layoutAfterSetOrder, planSetOrder, SET_ORDER_ERRORS, setOrderDestinations } from '../arrange';
import { readingCards } from '../sets/setTree';
import type { StoryMapStore } from '../store/storyMapStore';

export interface SetOrderDialogProps {
  store: StoryMapStore;
  session: DocumentSession;
  setId: string;
  onClose(): void;
}

export function SetOrderDialog({ store, session, setId, onClose }: SetOrderDialogProps) {
  const { t } = useTranslation();
  const state = session.getState();
  const destinations = setOrderDestinations(state.boards);
  const [destination, setDestination] = useState(destinations[0]?.id ?? '');
  const [error, setError] = useState<string | null>(null);
  const layout = store.layout;
  const [seen] = useState(() => ({ boards: state.boards, layout, sets: layout?.savedSelections }));

  const apply = () => {
    const now = session.getState();
    const current = store.layout;
    if (!current || now.boards !== seen.boards || current.savedSelections !== seen.sets) return setError(SET_ORDER_ERRORS.changed);
    const all = readingCards(current.savedSelections ?? [], [setId]);
    const exists = new Set(now.boards.flatMap((b) => b.columns.flatMap((c) => c.items.map((i) => i.id))));
    const plan = planSetOrder(current, documentOfBoards(now.boards, now.settings), all.filter((id) => exists.has(id)), all.filter((id) => !exists.has(id)).length, destination);
    if (!plan.ok) return setError(plan.error);
    if (plan.actions.length > 0) {
      session.dispatch({ type: 'APPLY_MAP_ACTIONS', actions: plan.actions, expectedBoards: now.boards, expectedSettings: now.settings });
      if (session.getState().boards === now.boards) return setError(SET_ORDER_ERRORS.changed);
    }
    store.update(layoutAfterSetOrder(current, session.getState().boards, plan.cards, destination), true);
    onClose();
  };

  return (
    <Dialog
      title={t('storyMap.sets.applyOrder')}
      onClose={onClose}
      footer={
        <>
          <button type="button" className="tm-button" data-initial-focus="" onClick={onClose}>
            {t('common.cancel')}
          </button>
          <button type="button" className="tm-button tm-button-primary" disabled={!destination} onClick={apply}>
            {t('storyMap.sets.moveAndSave')}
          </button>
        </>
      }
    >
      <label>
        {t('storyMap.sets.destination')}{' '}
        <select value={destination} onChange={(e) => setDestination(e.target.value)}>
          {destinations.map((d) => (
            <option key={d.id} value={d.id}>
              {state.boards[d.boardIndex]!.name} / {d.name}
            </option>
          ))}
        </select>
      </label>
      {error ? <p role="alert">{error}</p> : null}
    </Dialog>
  );
}
