import { act, fireEvent, render, screen } from '@testing-library/react';
import { beforeAll, describe, expect, it, vi } from 'vitest';
import { applyMapActions } from '../../editing';
import { initTranslations } from '../../i18n';
import { analyzeNarrative } from '../../story';
import { createMapEdges } from '../canvas/edgeStore';
import { mapEdgesOf } from '../canvas/edges';
import { createMapSelection } from '../canvas/selectionStore';
import { storyTypesOf } from '../canvas/useStoryAnalysis';
import { board, card, cardIn, column, fourScenes, stateOf } from '../commands/testState';
import type { StoryEngineState } from '../commands';
import { StoryConnections } from './StoryConnections';

beforeAll(() => {
  initTranslations('en');
});

function mount(initial: StoryEngineState, options: { pending?: boolean } = {}) {
  let state = initial;
  const notify = vi.fn();
  const dispatch = vi.fn((action: { actions: never[]; expectedBoards: never }) => {
    const result = applyMapActions({ boards: state.boards, settings: state.settings, fileOpen: true, hasWelcomeScreenSettings: false }, action.actions, action.expectedBoards);
    if (result.applied) state = { ...state, boards: result.document.boards, settings: result.document.settings };
  });
  const session = { getState: () => state, dispatch, notify };
  const store = { layout: { nodes: {}, identity: {} }, getState: () => ({ replacing: false }), subscribe: () => () => {}, update: vi.fn() };
  const analysis = analyzeNarrative(state.boards, 0, state.settings, { scope: 'map' });
  const edges = createMapEdges();
  edges.getState().setStoryEdges(mapEdgesOf(analysis));
  const selection = createMapSelection();
  render(
    <StoryConnections
      store={store as never}
      session={session as never}
      selection={selection}
      edges={edges}
      analysis={analysis}
      analysisPending={options.pending ?? false}
      storyTypes={storyTypesOf(analysis)}
      readOnly={initial.readOnly}
      onReveal={vi.fn()}
    />,
  );
  const handlers = () => edges.getState().handlers!;
  return { current: () => state, notify, dispatch, handlers, edges, selection, analysis };
}

const storyEdges = (state: StoryEngineState) => analyzeNarrative(state.boards, 0, state.settings, { scope: 'map' }).edges;

function doors(): StoryEngineState {
  return stateOf([
    board('b1', 'Tale', [
      column('c1', 'Act', [
        card('Q', 'Which door?', ['story', 'id/q', 'type/choice', 'choice/"k1"/"red"/"Red door"/custom', 'choice/"k2"/"blue"/"Blue door"/custom']),
        card('R', 'Red room', ['story', 'id/red', 'story/flow/explicit']),
        card('B', 'Blue room', ['story', 'id/blue', 'story/flow/explicit']),
      ]),
    ]),
  ]);
}

describe('connections dragged on the map', () => {
  it('connects two cards through one document step', () => {
    const map = mount(fourScenes());
    act(() => map.handlers().connect!({ from: { card: 'A', port: 'out' }, to: { card: 'C', port: 'in' } }));
    expect(map.dispatch).toHaveBeenCalledTimes(1);
    expect(storyEdges(map.current()).some((e) => e.source === 'A' && e.target === 'C')).toBe(true);
  });

  it('ignores a connection dropped on a card while the analysis is outstanding', () => {
    const map = mount(fourScenes(), { pending: true });
    act(() => map.handlers().connect!({ from: { card: 'A', port: 'out' }, to: { card: 'C', port: 'in' } }));
    expect(map.dispatch).not.toHaveBeenCalled();
    expect(map.notify).not.toHaveBeenCalled();
  });

  it('shows the engine refusal and changes nothing', () => {
    const start = doors();
    const map = mount(start);
    act(() => map.handlers().connect!({ from: { card: 'R', port: 'out' }, to: { card: 'Q', port: '' } }));
    expect(map.notify).toHaveBeenCalledWith('This connection would create a cycle. Use an advanced loop instead.');
    expect(map.current()).toBe(start);
  });

  it('offers no caption or disconnect on a read-only document', () => {
    const start = { ...doors(), readOnly: true };
    const map = mount(start);
    act(() => map.edges.getState().selectEdges([map.analysis.edges[0]!.id]));
    expect(screen.getByRole('button', { name: 'Edit caption…' })).toBeDisabled();
    expect(screen.getByRole('button', { name: 'Disconnect' })).toBeDisabled();
    expect(screen.getByRole('button', { name: 'Reveal connected cards' })).toBeEnabled();
  });
});

describe('Create connected card', () => {
  it('opens where the connection was dropped after 30 pixels and creates the chosen card', () => {
    const map = mount(fourScenes(), { pending: true });
    act(() => map.handlers().dropOnCanvas!({ card: 'A', port: 'out' }, { x: 600, y: 80 }, 20));
    expect(screen.queryByRole('dialog')).toBeNull();
    act(() => map.handlers().dropOnCanvas!({ card: 'A', port: 'out' }, { x: 600, y: 80 }, 30));
    expect(screen.getByRole('dialog', { name: 'Create connected card' })).toBeInTheDocument();
    expect(screen.queryByText('Creating a continuation changes this Ending to a Scene.')).toBeNull();
    fireEvent.change(screen.getByRole('combobox', { name: 'Type' }), { target: { value: 'ending' } });
    fireEvent.change(screen.getByRole('textbox', { name: 'Title' }), { target: { value: 'The gate' } });
    fireEvent.click(screen.getByRole('button', { name: 'Create' }));
    expect(screen.queryByRole('dialog')).toBeNull();
    const created = map.current().boards[0]!.columns[0]!.items.find((i) => i.text.includes('The gate'))!;
    expect(created.tags).toContain('type/ending');
    expect(storyEdges(map.current()).some((e) => e.source === 'A' && e.target === created.id)).toBe(true);
  });

  it('keeps the dialog with the engine text when the title is blank', () => {
    const map = mount(fourScenes());
    const before = map.current();
    act(() => map.handlers().dropOnCanvas!({ card: 'A', port: 'out' }, { x: 600, y: 80 }, 60));
    fireEvent.click(screen.getByRole('button', { name: 'Create' }));
    expect(screen.getByRole('dialog', { name: 'Create connected card' })).toBeInTheDocument();
    expect(screen.getByRole('alert').textContent).not.toBe('');
    expect(map.current()).toBe(before);
  });

  it('warns that an ending source becomes a scene', () => {
    const map = mount(stateOf([board('b1', 'Tale', [column('c1', 'Act', [card('A', 'Alpha', ['story']), card('E', 'The end', ['story', 'type/ending'])])])]));
    act(() => map.handlers().dropOnCanvas!({ card: 'E', port: 'out' }, { x: 600, y: 80 }, 60));
    expect(screen.getByText('Creating a continuation changes this Ending to a Scene.')).toBeInTheDocument();
    fireEvent.change(screen.getByRole('textbox', { name: 'Title' }), { target: { value: 'Epilogue' } });
    fireEvent.click(screen.getByRole('button', { name: 'Create' }));
    expect(cardIn(map.current(), 'E').tags).toContain('type/scene');
  });
});

describe("a connection's end moved on the map", () => {
  it('moves the red door to the blue room when its end is let go over that card', () => {
    const map = mount(doors());
    const red = map.edges.getState().storyEdges.find((e) => e.target === 'R')!;
    act(() => map.handlers().reconnect!(red, { end: 'target', to: { card: 'B', port: '' }, moved: 120 }));
    expect(cardIn(map.current(), 'Q').tags.filter((t) => t.startsWith('choice/'))).toEqual(['choice/"k1"/"blue"/"Red door"/custom', 'choice/"k2"/"blue"/"Blue door"/custom']);
  });

  it.each([
    ['by mouse disconnects', false, 1],
    ['by touch changes nothing', true, 2],
  ])('letting an end go on empty canvas %s', (_, touch, left) => {
    const map = mount(doors());
    const red = map.edges.getState().storyEdges.find((e) => e.target === 'R')!;
    act(() => map.handlers().reconnect!(red, { end: 'target', to: null, moved: 120, touch }));
    expect(cardIn(map.current(), 'Q').tags.filter((t) => t.startsWith('choice/'))).toHaveLength(left);
  });
});

describe('the tools of a selected connection', () => {
  it('select its two cards, caption it and reset the caption', async () => {
    const map = mount(doors());
    const edge = map.analysis.edges.find((e) => e.outcomeId === 'k1')!;
    act(() => map.edges.getState().selectEdges([edge.id]));
    await act(() => new Promise((resolve) => setTimeout(resolve, 0)));
    expect(map.selection.getState().ids).toEqual(['Q', 'R']);
    fireEvent.click(screen.getByRole('button', { name: 'Edit caption…' }));
    expect(screen.getByRole('dialog', { name: 'Map caption' })).toHaveTextContent('Give this connection a name on the map.');
    expect(screen.getByRole('button', { name: 'Reset to automatic' })).toBeDisabled();
    fireEvent.change(screen.getByRole('textbox', { name: 'Map caption' }), { target: { value: 'Warm' } });
    fireEvent.click(screen.getByRole('button', { name: 'Save' }));
    expect(cardIn(map.current(), 'Q').tags).toContain('map/caption/choice/"red"/"k1"/"Warm"');
  });

  it('disconnects the selected connection', () => {
    const map = mount(doors());
    const edge = map.analysis.edges.find((e) => e.outcomeId === 'k2')!;
    act(() => map.edges.getState().selectEdges([edge.id]));
    fireEvent.click(screen.getByRole('button', { name: 'Disconnect' }));
    expect(cardIn(map.current(), 'Q').tags.filter((t) => t.startsWith('choice/'))).toEqual(['choice/"k1"/"red"/"Red door"/custom']);
  });
});
