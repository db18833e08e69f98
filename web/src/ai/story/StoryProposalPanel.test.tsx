import { act, fireEvent, render, screen } from '@testing-library/react';
import { useReducer, useRef } from 'react';
import { describe, expect, it, vi } from 'vitest';
import { initTranslations } from '../../i18n';
import { documentWindowReducer } from '../../document-state/reducer';
import type { DocumentWindowAction } from '../../document-state/actions';
import type { DocumentWindowState } from '../../document-state/state';
import { STORAGE_KEY, type AiConnection } from '../connections/store';
import { allCards, cardStarting, STORY, stateFrom } from '../testing/documents';
import { ownerFor, type AiRequest } from '../workspace/requests';
import { loadRecent, RECENT_KEY } from '../prompts/recentStore';
import { StoryProposalPanel } from './StoryProposalPanel';

// The model's answer, as the generation runner would hand it over.
const answer = vi.hoisted(() => ({ text: '' }));
vi.mock('../client/useGeneration', async (actual) => {
  const real = await actual<typeof import('../client/useGeneration')>();
  return {
    ...real,
    useGeneration: () => ({
      ...real.IDLE_GENERATION,
      blocked: false,
      // Without prices the cost check passes at once, as for a local model.
      run: async (_prepare: unknown, _sent: unknown, confirm?: (prepared: unknown) => Promise<boolean>) => ((await (confirm?.({ snapshot: {} }) ?? true)) ? answer.text : null),
      cancel: () => {},
      reset: () => {},
    }),
  };
});

initTranslations('en');

const local: AiConnection = { id: 'l', label: 'Local', kind: 'ollama', baseUrl: 'http://127.0.0.1:9', model: 'm', models: ['m'], hasKey: false, outputBudgetMode: 'auto' };

function mount(initial: DocumentWindowState, extra: Partial<AiRequest> = {}) {
  localStorage.setItem(STORAGE_KEY, JSON.stringify({ connections: [local], defaultId: local.id }));
  const platform = cardStarting(initial.boards, 'Platform');
  const owner = {
    ...ownerFor(
      { mode: 'edit', scopeKind: 'cards', boardIndex: 0, columnIndex: 0, itemIndex: 1, cardId: platform.id, cardIds: [platform.id], storyTask: { intent: 'continue', anchorId: platform.id, cardIds: [platform.id], parentId: platform.id }, ...extra },
      { newId: () => 'story-1' },
    ),
    connection: local,
  };
  const spy = vi.fn();
  const harness = { state: () => initial, spy, hide: vi.fn() };
  function Host() {
    const [state, dispatch] = useReducer(documentWindowReducer, initial);
    const ref = useRef(state);
    ref.current = state;
    harness.state = () => ref.current;
    const spied = (action: DocumentWindowAction) => {
      spy(action);
      dispatch(action);
    };
    return <StoryProposalPanel owner={owner} live={state} liveRef={ref} dispatch={spied} hidden={false} notify={() => {}} onHide={harness.hide} />;
  }
  render(<Host />);
  return harness;
}

const applyButton = () => screen.getByRole('button', { name: 'Apply story change' }) as HTMLButtonElement;
const applied = (spy: ReturnType<typeof vi.fn>) => spy.mock.calls.map((c) => c[0]).filter((a) => a.type === 'APPLY_MAP_ACTIONS');

async function generate() {
  await act(async () => {
    fireEvent.click(screen.getByRole('button', { name: 'Generate proposal' }));
  });
}

describe('the story proposal panel', () => {
  it('applies a reviewed continuation as one change once the review box is ticked', async () => {
    answer.text = JSON.stringify({ scenes: [{ key: 's1', text: 'The conductor waves.', type: 'scene' }], connections: [{ from: 'anchor', to: 's1' }] });
    const h = mount(stateFrom(STORY));
    await generate();
    expect(screen.getByText(/\+ Platform → The conductor waves\./)).toBeTruthy();
    expect(applyButton().disabled).toBe(true);
    fireEvent.click(screen.getByLabelText('I reviewed this change'));
    fireEvent.click(applyButton());
    expect(applied(h.spy)).toHaveLength(1);
    expect(allCards(h.state().boards).some((c) => c.text === 'The conductor waves.')).toBe(true);
    expect(h.hide).toHaveBeenCalled();
  });

  it('shows why a bad reply cannot be applied, and editing the proposal clears the review', async () => {
    answer.text = JSON.stringify({ scenes: [{ key: 's1', text: 'Steam.' }, { key: 's2', text: 'Bell.' }], connections: [{ from: 'anchor', to: 's1' }] });
    const h = mount(stateFrom(STORY));
    await generate();
    expect(screen.getByRole('alert').textContent).toBe('Some new scenes, or the target, cannot be reached from the anchor.');
    expect(screen.queryByLabelText('I reviewed this change')).toBeNull();
    const field = screen.getByLabelText('Proposal (you can edit it)');
    fireEvent.change(field, { target: { value: JSON.stringify({ scenes: [{ key: 's1', text: 'Steam.' }], connections: [{ from: 'anchor', to: 's1' }] }) } });
    fireEvent.click(screen.getByLabelText('I reviewed this change'));
    expect(applyButton().disabled).toBe(false);
    fireEvent.change(field, { target: { value: JSON.stringify({ scenes: [{ key: 's1', text: 'Smoke.' }], connections: [{ from: 'anchor', to: 's1' }] }) } });
    expect((screen.getByLabelText('I reviewed this change') as HTMLInputElement).checked).toBe(false);
    expect(applied(h.spy)).toHaveLength(0);
  });

  it('refuses to apply once the map was rearranged, and hands an applied change to the map', async () => {
    answer.text = JSON.stringify({ scenes: [{ key: 's1', text: 'The conductor waves.', type: 'scene' }], connections: [{ from: 'anchor', to: 's1' }] });
    const hold = { same: true };
    const onStoryApplied = vi.fn();
    const h = mount(stateFrom(STORY), { canApply: () => hold.same, onStoryApplied });
    await generate();
    fireEvent.click(screen.getByLabelText('I reviewed this change'));
    hold.same = false;
    fireEvent.click(applyButton());
    expect(screen.getByRole('alert').textContent).toBe('The map was rearranged after this request was made. Open the request again from the map to apply it.');
    expect(applied(h.spy)).toHaveLength(0);
    hold.same = true;
    fireEvent.click(screen.getByLabelText('I reviewed this change'));
    fireEvent.click(screen.getByLabelText('I reviewed this change'));
    fireEvent.click(applyButton());
    expect(applied(h.spy)).toHaveLength(1);
    const created = allCards(h.state().boards).find((c) => c.text === 'The conductor waves.')!;
    expect(onStoryApplied).toHaveBeenCalledWith(expect.objectContaining({ selectedId: created.id }));
  });

  it('hands a proposal waiting for moves on the map back to the map, and starts again from it', async () => {
    const proposal = JSON.stringify({ scenes: [{ key: 's1', text: 'The conductor waves.', type: 'scene' }], connections: [{ from: 'anchor', to: 's1' }] });
    answer.text = proposal;
    const onReviewStructure = vi.fn();
    // A layout that does not hold the anchor yet: its place still waits for a move.
    const h = mount(stateFrom(STORY), { storyLayout: { nodes: {}, identity: {} } as never, onReviewStructure });
    await generate();
    expect(screen.getByText(/still has unapplied moves/)).toBeTruthy();
    fireEvent.click(screen.getByLabelText('I reviewed this change'));
    expect(applyButton().disabled).toBe(true);
    fireEvent.click(screen.getByRole('button', { name: 'Review on the map' }));
    expect(onReviewStructure).toHaveBeenCalledWith({ source: proposal, instruction: 'Continue this scene with one or two short scenes.' });
    expect(h.hide).toHaveBeenCalled();
    expect(applied(h.spy)).toHaveLength(0);
  });

  it('opens with the proposal the map handed back, ready for review', () => {
    const proposal = JSON.stringify({ scenes: [{ key: 's1', text: 'Steam.' }], connections: [{ from: 'anchor', to: 's1' }] });
    mount(stateFrom(STORY), { storySource: proposal, instruction: 'Make it short.' });
    expect((screen.getByLabelText('Proposal (you can edit it)') as HTMLTextAreaElement).value).toBe(proposal);
    expect((screen.getByLabelText('What should happen?') as HTMLTextAreaElement).value).toBe('Make it short.');
    expect(screen.queryByRole('button', { name: 'Review on the map' })).toBeNull();
    fireEvent.click(screen.getByLabelText('I reviewed this change'));
    expect(applyButton().disabled).toBe(false);
  });

  it('offers and remembers the instructions of its own story intent only', async () => {
    const entry = (id: string, family: string, text: string) => ({ id, text, family, documentPath: null, usedAt: 1 });
    localStorage.setItem(RECENT_KEY, JSON.stringify({ version: 1, entries: [entry('a', 'story.bridge', 'Meet at the bridge'), entry('b', 'story.continue', 'Let it rain'), entry('c', 'edit', 'Tag every card')] }));
    answer.text = JSON.stringify({ scenes: [{ key: 's1', text: 'Rain.' }], connections: [{ from: 'anchor', to: 's1' }] });
    mount(stateFrom(STORY));
    expect(screen.getByText('Recent instructions (1)')).toBeTruthy();
    expect(screen.queryByText('Meet at the bridge')).toBeNull();
    fireEvent.click(screen.getByText('Let it rain'));
    const field = screen.getByLabelText('What should happen?') as HTMLTextAreaElement;
    expect(field.value).toBe('Let it rain');
    fireEvent.change(field, { target: { value: 'The train leaves at dawn' } });
    await generate();
    expect(loadRecent().map((e) => [e.family, e.text])).toEqual([
      ['story.continue', 'The train leaves at dawn'],
      ['story.bridge', 'Meet at the bridge'],
      ['story.continue', 'Let it rain'],
      ['edit', 'Tag every card'],
    ]);
  });
});
