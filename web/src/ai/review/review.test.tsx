import { act, fireEvent, render, screen, within } from '@testing-library/react';
import { useReducer, useRef } from 'react';
import { describe, expect, it, vi } from 'vitest';
import { initTranslations } from '../../i18n';
import { documentWindowReducer } from '../../document-state/reducer';
import type { DocumentWindowAction } from '../../document-state/actions';
import type { DocumentWindowState } from '../../document-state/state';
import { draftCardsOperation } from '../operations/draftCards';
import { rewriteOperation } from '../operations/rewrite';
import { editCardsOperation } from '../editPlans/editCards';
import type { AiProposal } from '../operations/types';
import { allCards, cardStarting, counter, SCENES, STORY, stateFrom } from '../testing/documents';
import { ProposalReview, type ReviewRequest } from './ProposalReview';

initTranslations('en');

interface Harness {
  state: () => DocumentWindowState;
  dispatch: (action: DocumentWindowAction) => void;
  spy: ReturnType<typeof vi.fn>;
}

function mount(initial: DocumentWindowState, proposal: AiProposal, request: Omit<ReviewRequest, 'state' | 'settings'>): Harness {
  const spy = vi.fn();
  const harness = {} as Harness;
  function Host() {
    const [state, dispatch] = useReducer(documentWindowReducer, initial);
    const ref = useRef(state);
    ref.current = state;
    harness.state = () => ref.current;
    harness.dispatch = dispatch;
    const spied = (action: DocumentWindowAction) => {
      spy(action);
      dispatch(action);
    };
    return <ProposalReview proposal={proposal} request={{ ...request, state: initial, settings: initial.settings }} live={() => ref.current} dispatch={spied} onApplied={(m) => spy({ type: 'applied', message: m })} />;
  }
  render(<Host />);
  harness.spy = spy;
  return harness;
}

const applyCalls = (spy: ReturnType<typeof vi.fn>) => spy.mock.calls.map((c) => c[0]).filter((a) => a.type === 'APPLY_MAP_ACTIONS');

describe('rewrite review', () => {
  it('applies a rewrite diff and one undo takes it back', () => {
    const initial = stateFrom(SCENES);
    const card = cardStarting(initial.boards, 'Morning');
    const proposal = rewriteOperation.parseResult('Morning\nSun on the roofs.', {
      scope: { kind: 'cards', cardId: card.id, cardIds: [], instruction: 'Brighter.' },
      settings: initial.settings,
      boards: initial.boards,
    });
    const h = mount(initial, proposal, { target: { boardIndex: 0, columnIndex: 0, cardId: card.id } });
    expect(screen.getByText('- Rain on the roofs.')).toBeTruthy();
    expect(screen.getByText('+ Sun on the roofs.')).toBeTruthy();
    expect(screen.getByText('  Morning', { normalizer: (text) => text })).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: 'Apply rewrite' }));
    expect(applyCalls(h.spy)).toHaveLength(1);
    expect(cardStarting(h.state().boards, 'Morning').text).toBe('Morning\nSun on the roofs.');
    act(() => h.dispatch({ type: 'UNDO' }));
    expect(h.state().boards).toBe(initial.boards);
  });
});

describe('draft review', () => {
  it('keeps insert disabled while a blocked candidate is included, and inserts the rest once it is excluded', () => {
    const initial = stateFrom(STORY);
    const proposal = draftCardsOperation.parseResult('* Onward ::#story ::#id/onward ::#from/platform\n  The fog lifts.\n* Linked ::id:mk-abc', {
      scope: { kind: 'cards', cardId: null, cardIds: [], instruction: 'Next.' },
      settings: initial.settings,
      boards: initial.boards,
      destination: { boards: initial.boards, boardIndex: 0, columnName: 'Scenes' },
    });
    if (proposal.kind !== 'cards') throw new Error('cards expected');
    expect(proposal.candidates.map((c) => c.blocked)).toEqual([false, true]);
    const h = mount(initial, proposal, { target: { boardIndex: 0, columnIndex: 0 }, newId: counter('draft') });
    expect(screen.getByText(/cannot carry a link id/)).toBeTruthy();
    const insert = () => screen.getByRole('button', { name: /^Insert/ });
    expect((insert() as HTMLButtonElement).disabled).toBe(true);
    const second = screen.getByRole('region', { name: 'Card 2' });
    fireEvent.click(within(second).getByRole('button', { name: 'Exclude' }));
    expect(insert().textContent).toBe('Insert 1 card');
    expect((insert() as HTMLButtonElement).disabled).toBe(false);
    fireEvent.click(insert());
    expect(applyCalls(h.spy)).toHaveLength(1);
    expect(cardStarting(h.state().boards, 'Onward')).toMatchObject({ id: 'draft-1', tags: ['story', 'id/onward', 'from/platform'] });
    expect(h.spy).toHaveBeenLastCalledWith({ type: 'applied', message: 'Inserted 1 card.' });
  });
});

describe('draft review of a taken story id', () => {
  it('shows the collision and keeps insert disabled', () => {
    const initial = stateFrom(STORY);
    const proposal = draftCardsOperation.parseResult('* Again ::#story ::#id/intro ::#from/platform', {
      scope: { kind: 'cards', cardId: null, cardIds: [], instruction: 'Next.' },
      settings: initial.settings,
      boards: initial.boards,
      destination: { boards: initial.boards, boardIndex: 0, columnName: 'Scenes' },
    });
    mount(initial, proposal, { target: { boardIndex: 0, columnIndex: 0 } });
    expect(screen.getByText('The story id intro is already used. Change it in the source before inserting.')).toBeTruthy();
    expect((screen.getByRole('button', { name: 'Insert 1 card' }) as HTMLButtonElement).disabled).toBe(true);
  });
});

describe('plan review', () => {
  const initial = stateFrom(SCENES);
  const ids = allCards(initial.boards).map((c) => c.id);
  const planText = () => {
    const cards = allCards(initial.boards).filter((c) => c.kind === 'card');
    const steps: unknown[] = cards.map((c, i) => ({ op: 'tag', card: c.id, add: [`t${i}`] }));
    while (steps.length < 12) steps.push({ op: 'tag', card: cards[0]!.id, add: [`x${steps.length}`] });
    steps.push({ op: 'edit', card: 'nowhere', text: 'x' });
    return JSON.stringify({ summary: 'Tag every card.', steps });
  };
  const request = () => ({
    target: {},
    referencedIds: new Set(ids),
    fullTextIds: new Set(ids),
    editableIds: new Set(ids),
    requestBoardIndex: 0,
    newId: counter('plan'),
  });

  it('groups a 13-step plan of two ops, and applies it once its blocked step is excluded', () => {
    const proposal = editCardsOperation.parseResult(planText(), { scope: { kind: 'project', cardId: null, cardIds: [], instruction: 'x' }, settings: initial.settings, boards: initial.boards });
    const h = mount(initial, proposal, request());
    const edits = screen.getByRole('group', { name: 'Edit' });
    expect(edits.hasAttribute('open')).toBe(true);
    expect(within(edits).getByText('This step names a card that was not in the request.')).toBeTruthy();
    expect(screen.getByRole('group', { name: 'Tags' })).toBeTruthy();
    const apply = () => screen.getByRole('button', { name: /^Apply \d+ steps?$/ }) as HTMLButtonElement;
    expect(apply().disabled).toBe(true);
    fireEvent.click(within(edits).getByRole('button', { name: 'Exclude' }));
    expect(apply().disabled).toBe(false);
    expect(h.spy).not.toHaveBeenCalled();
    fireEvent.click(apply());
    expect(applyCalls(h.spy)).toHaveLength(1);
    expect(cardStarting(h.state().boards, 'Morning').tags).toEqual(['t3']);
  });

  it('dispatches nothing over parsing, compiling, review and toggles, and answers a changed document as stale', () => {
    const proposal = editCardsOperation.parseResult(planText(), { scope: { kind: 'project', cardId: null, cardIds: [], instruction: 'x' }, settings: initial.settings, boards: initial.boards });
    const h = mount(initial, proposal, request());
    const edits = screen.getByRole('group', { name: 'Edit' });
    fireEvent.click(within(edits).getByRole('button', { name: 'Exclude' }));
    fireEvent.click(within(edits).getByRole('button', { name: 'Include' }));
    fireEvent.click(within(edits).getByRole('button', { name: 'Exclude' }));
    fireEvent.click(within(screen.getByRole('group', { name: 'Tags' })).getByRole('button', { name: 'Exclude all' }));
    fireEvent.click(within(screen.getByRole('group', { name: 'Tags' })).getByRole('button', { name: 'Include all' }));
    expect(h.spy).not.toHaveBeenCalled();
    act(() => h.dispatch({ type: 'EDIT_ITEM', boardIndex: 0, columnIndex: 1, itemIndex: 0, item: { text: 'Loose idea\nChanged elsewhere.' } }));
    const changed = h.state().boards;
    fireEvent.click(screen.getByRole('button', { name: /^Apply/ }));
    expect(screen.getByRole('alert').textContent).toBe(
      'The document or editor changed since this request opened. Choose an action above to start a new request before applying changes. Existing results remain available.',
    );
    expect(h.spy).not.toHaveBeenCalled();
    expect(h.state().boards).toBe(changed);
  });
});

describe('a document over the structural limit', () => {
  it('shows that generated changes are disabled and allows no applying', () => {
    const cards = Array.from({ length: 5001 }, (_, i) => `* Card ${i}`).join('\n');
    const initial = stateFrom(`# Big\n\n## All\n\n${cards}\n`);
    const card = initial.boards[0]!.columns[0]!.items[0]!;
    const h = mount(initial, { kind: 'text', replacement: 'Card zero' }, { target: { boardIndex: 0, columnIndex: 0, cardId: card.id } });
    expect(screen.getByRole('alert').textContent).toBe(
      'Large document: graph compilation is omitted. Text context remains available; generated changes are disabled.',
    );
    expect((screen.getByRole('button', { name: 'Apply rewrite' }) as HTMLButtonElement).disabled).toBe(true);
    expect(h.spy).not.toHaveBeenCalled();
  });
});
