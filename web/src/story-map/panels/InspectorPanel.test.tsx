import { fireEvent, render, screen, within } from '@testing-library/react';
import { beforeAll, describe, expect, it, vi } from 'vitest';
import { initTranslations } from '../../i18n';
import { board, card, cardIn, column, fourScenes, stateOf } from '../commands/testState';
import type { StoryCommand } from '../commands';
import { InspectorPanel, type InspectorPanelProps } from './InspectorPanel';
import { analysisOf, testMap } from './testMap';
import { renderInspector } from './inspectorTestView';
import { allowCmdkMeasuring } from '../../test/cmdkMeasuring';
import { analyzeNarrative } from '../../story/narrative';

beforeAll(() => {
  initTranslations('en');
  allowCmdkMeasuring();
});

const renderLive = (selected: string[], state = fourScenes(), extra: Partial<InspectorPanelProps> = {}) => renderInspector(selected, state, extra);

describe('the Story Inspector', () => {
  it('asks for a selection when nothing is selected', () => {
    renderLive([]);
    expect(screen.getByText('Select a card to shape its story. Select branch endpoints together to rejoin them.')).toBeTruthy();
  });

  it('turns a scene into a Choice and adds an option leading to an existing scene, written into the card', () => {
    const map = renderLive(['B']);
    fireEvent.change(screen.getByRole('combobox', { name: 'Card type' }), { target: { value: 'choice' } });
    expect(map.notify).not.toHaveBeenCalled();
    // The scene it led to becomes its first option.
    expect(screen.getByDisplayValue('Charlie')).toBeTruthy();
    const form = screen.getByRole('group', { name: 'Add option' });
    fireEvent.change(within(form).getByRole('textbox', { name: 'Choice text' }), { target: { value: 'Run away' } });
    fireEvent.change(within(form).getByRole('combobox', { name: 'Destination scene' }), { target: { value: 'delt*' } });
    fireEvent.click(within(form).getByRole('option', { name: /Delta/ }));
    expect(map.notify).not.toHaveBeenCalled();
    const analysis = analysisOf(map.current());
    const node = analysis.doc.nodes.find((n) => n.source.cardId === 'B')!;
    expect(node.type).toBe('choice');
    expect(node.choices.map((c) => c.text)).toEqual(['Charlie', 'Run away']);
    expect(cardIn(map.current(), 'B').tags.some((tag) => tag.startsWith('choice/') && tag.includes('"Run away"'))).toBe(true);
    expect(analysis.edges.some((e) => e.source === 'B' && e.target === 'D')).toBe(true);
    // The option is listed with its destination and can be removed again.
    const option = screen.getByDisplayValue('Run away').closest('li')!;
    expect(within(option).getByText(/Delta/)).toBeTruthy();
    fireEvent.click(within(option).getByRole('button', { name: 'Remove' }));
    expect(analysisOf(map.current()).doc.nodes.find((n) => n.source.cardId === 'B')!.choices.map((c) => c.text)).toEqual(['Charlie']);
  });

  it('asks a choice without options for one', () => {
    const state = stateOf([board('b1', 'Tale', [column('c1', 'Act', [card('A', 'Alpha', ['story', 'type/choice'])])])]);
    renderLive(['A'], state);
    expect(screen.getByText('Add a choice option so the reader has somewhere to go.')).toBeTruthy();
  });

  it('marks the story start and lists the previous and next scenes', () => {
    const map = renderLive(['B']);
    const overview = screen.getByRole('checkbox', { name: 'Story starts here' });
    expect((overview as HTMLInputElement).checked).toBe(false);
    fireEvent.click(overview);
    expect(cardIn(map.current(), 'B').tags).toContain('story/start');
    expect((screen.getByRole('checkbox', { name: 'Story starts here' }) as HTMLInputElement).checked).toBe(true);
    expect(screen.getByRole('button', { name: 'Alpha' })).toBeTruthy();
    expect(screen.getByRole('button', { name: 'Charlie' })).toBeTruthy();
  });

  it('says an Ending has no next scene', () => {
    const state = stateOf([board('b1', 'Tale', [column('c1', 'Act', [card('A', 'Alpha', ['story']), card('E', 'Fin', ['story', 'type/ending'])])])]);
    renderLive(['E'], state);
    expect(screen.getByText('An Ending has no next scene.')).toBeTruthy();
  });

  it('shows a refusal from the engine and leaves the card as it was', () => {
    const map = renderLive(['B'], { ...fourScenes(), readOnly: true });
    fireEvent.change(screen.getByRole('combobox', { name: 'Card type' }), { target: { value: 'ending' } });
    expect(map.notify).toHaveBeenCalledWith('This document cannot currently be edited.');
    expect(cardIn(map.current(), 'B').tags).toEqual(['story']);
  });

  it('changes Play inclusion of three selected cards with one command, and shows differing values as Mixed', () => {
    const run = vi.fn<(command: StoryCommand) => boolean>();
    const state = fourScenes();
    state.boards[0]!.columns[0]!.items[0] = { ...state.boards[0]!.columns[0]!.items[0]!, play: false };
    render(
      <InspectorPanel
        boards={state.boards}
        analysis={analysisOf(state)}
        selectedCards={['A', 'B', 'C']}
        readOnly={false}
        run={run}
        onSelectCards={vi.fn()}
        onPlayFrom={vi.fn()}
        onClose={vi.fn()}
      />,
    );
    expect(screen.getByText('Shared properties')).toBeTruthy();
    const play = screen.getByRole('combobox', { name: 'Include in Play' }) as HTMLSelectElement;
    expect(play.selectedOptions[0]!.textContent).toBe('Mixed');
    fireEvent.change(play, { target: { value: 'included' } });
    expect(run.mock.calls).toEqual([[{ type: 'setPlay', ids: ['A', 'B', 'C'], value: true }]]);
  });

  it('sets the route and the music of three selected cards with one command each', () => {
    const state = stateOf([
      board('b1', 'Tale', [
        column('c1', 'Act', [card('A', 'Alpha', ['story', 'route/"west"']), card('B', 'Bravo', ['story']), card('C', 'Charlie', ['story'])]),
        column('r1', 'Reference', [card('R', '![[theme.ogg]]')]),
      ], { referenceColumnName: 'Reference' } as never),
    ]);
    const map = testMap(state);
    const commands: StoryCommand[] = [];
    const run = (command: StoryCommand) => {
      commands.push(command);
      return map.run(command);
    };
    render(
      <map.Live
        view={(now, analysis) => (
          <InspectorPanel boards={now.boards} analysis={analysis} selectedCards={['A', 'B', 'C']} readOnly={false} run={run} onSelectCards={vi.fn()} onPlayFrom={vi.fn()} onClose={vi.fn()} />
        )}
      />,
    );
    const route = screen.getByRole('textbox', { name: 'Route' }) as HTMLInputElement;
    expect(route.placeholder).toBe('Mixed');
    fireEvent.change(route, { target: { value: 'east' } });
    fireEvent.click(within(route.closest('form')!).getByRole('button', { name: 'Apply' }));
    const music = document.querySelector('[data-channel="music"]') as HTMLElement;
    fireEvent.change(within(music).getByRole('combobox', { name: 'File' }), { target: { value: 'theme.ogg' } });
    fireEvent.click(within(music).getByRole('button', { name: 'Apply' }));
    expect(map.notify).not.toHaveBeenCalled();
    expect(commands.map((c) => c.type)).toEqual(['setRoute', 'setTag']);
    for (const id of ['A', 'B', 'C']) {
      expect(cardIn(map.current(), id).tags).toEqual(expect.arrayContaining(['route/"east"', 'vn/play/music/"theme.ogg"/loop/volume=1/fadein=0']));
    }
    expect(within(document.querySelector('[data-channel="music"]') as HTMLElement).getByText('vn/play/music/"theme.ogg"/loop/volume=1/fadein=0')).toBeTruthy();
  });

  it('keeps its reading context when it stops following the selection', () => {
    const state = fourScenes();
    const props = { boards: state.boards, analysis: analysisOf(state), readOnly: false, run: vi.fn(), onSelectCards: vi.fn(), onPlayFrom: vi.fn(), onClose: vi.fn() };
    const { rerender } = render(<InspectorPanel {...props} selectedCards={['A']} />);
    fireEvent.click(screen.getByRole('checkbox', { name: 'Follow map selection' }));
    rerender(<InspectorPanel {...props} selectedCards={['C']} />);
    expect(screen.getByText('Reading context retained')).toBeTruthy();
    expect(document.querySelector('[data-inspected-card]')!.getAttribute('data-inspected-card')).toBe('A');
    fireEvent.click(screen.getByRole('checkbox', { name: 'Reading context retained' }));
    expect(document.querySelector('[data-inspected-card]')!.getAttribute('data-inspected-card')).toBe('C');
  });

  it('plays from the inspected card', () => {
    const onPlayFrom = vi.fn();
    const state = fourScenes();
    render(<InspectorPanel boards={state.boards} analysis={analysisOf(state)} selectedCards={['C']} readOnly={false} run={vi.fn()} onSelectCards={vi.fn()} onPlayFrom={onPlayFrom} onClose={vi.fn()} />);
    fireEvent.click(screen.getByRole('button', { name: 'Play from this card' }));
    expect(onPlayFrom).toHaveBeenCalledWith('C');
  });

  it('writes a condition on a declared variable, and refuses one the form cannot write', () => {
    const state = stateOf([
      board('b1', 'Tale', [column('c1', 'Act', [card('A', 'Alpha', ['story', 'story/start']), card('B', 'Bravo', ['story']), card('V', 'Vars', ['vn/var/gold/5', 'vn/var/mood/"calm"'])])]),
    ]);
    const map = renderLive(['B'], state);
    const condition = screen.getByRole('form', { name: 'Show this scene when' });
    fireEvent.change(within(condition).getByRole('combobox', { name: 'Variable' }), { target: { value: 'gold' } });
    fireEvent.change(within(condition).getByRole('combobox', { name: 'Comparison' }), { target: { value: '>=' } });
    fireEvent.change(within(condition).getByRole('textbox', { name: 'Value' }), { target: { value: '3' } });
    fireEvent.click(within(condition).getByRole('button', { name: 'Apply' }));
    expect(map.notify).not.toHaveBeenCalled();
    expect(cardIn(map.current(), 'B').tags).toContain('vn/if/gold >= 3');

    const changes = screen.getByRole('form', { name: 'When this scene begins' });
    fireEvent.change(within(changes).getByRole('combobox', { name: 'Variable' }), { target: { value: 'mood' } });
    fireEvent.change(within(changes).getByRole('combobox', { name: 'Change' }), { target: { value: '+=' } });
    fireEvent.change(within(changes).getByRole('textbox', { name: 'Value' }), { target: { value: '1' } });
    fireEvent.click(within(changes).getByRole('button', { name: 'Apply' }));
    expect(within(changes).getByRole('alert').textContent).toBe('Increase and decrease need a number.');
    expect(cardIn(map.current(), 'B').tags.some((tag) => tag.startsWith('vn/set/'))).toBe(false);
  });

  it('sets the music of a scene from the Library audio, and stops a channel', () => {
    const state = stateOf([
      board('b1', 'Tale', [column('c1', 'Act', [card('A', 'Alpha', ['story', 'story/start']), card('B', 'Bravo', ['story'])]), column('r1', 'Reference', [card('R', '![[theme.ogg]]')])], {
        referenceColumnName: 'Reference',
      } as never),
    ]);
    const map = renderLive(['B'], state);
    const music = document.querySelector('[data-channel="music"]') as HTMLElement;
    fireEvent.change(within(music).getByRole('combobox', { name: 'File' }), { target: { value: 'theme.ogg' } });
    fireEvent.change(within(music).getByRole('textbox', { name: 'Volume' }), { target: { value: '0.5' } });
    fireEvent.click(within(music).getByRole('button', { name: 'Apply' }));
    expect(map.notify).not.toHaveBeenCalled();
    expect(cardIn(map.current(), 'B').tags).toContain('vn/play/music/"theme.ogg"/loop/volume=0.5/fadein=0');
    const voice = document.querySelector('[data-channel="voice"]') as HTMLElement;
    fireEvent.click(within(voice).getByRole('button', { name: 'Apply' }));
    expect(within(voice).getByRole('alert').textContent).toBe('Choose a file from the Library.');
    fireEvent.click(within(voice).getByRole('button', { name: 'Stop' }));
    expect(cardIn(map.current(), 'B').tags).toContain('vn/stop/voice');
  });

  it.each([
    { name: 'takes the selection’s analysis made for the inspected card', madeFor: ['X'], shown: true },
    { name: 'falls back to the whole document’s when the selection’s is of other cards', madeFor: ['A', 'X'], shown: false },
  ])('$name', ({ madeFor, shown }) => {
    // A card kept out of play is only analysed, and so only checked, when it is selected.
    const state = stateOf([board('b1', 'Tale', [column('c1', 'Act', [card('A', 'Alpha', ['story', 'story/start']), card('X', 'Side note', [], { play: false })])])]);
    const { playMode, cardSyntax, storyCues, storyCuePreferences } = state.settings;
    const selectedCardIds = new Set(madeFor);
    const analysis = analyzeNarrative(state.boards, 0, { playMode, cardSyntax, storyCues, storyCuePreferences }, { selectedCardIds });
    renderLive(['X'], state, { selectionAnalysis: { analysis, selectedCardIds } });
    expect(screen.queryByText('Node "__cX" is not reachable from the story entry.') !== null).toBe(shown);
  });
});
