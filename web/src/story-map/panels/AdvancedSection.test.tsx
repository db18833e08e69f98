import { fireEvent, render, screen, within } from '@testing-library/react';
import { beforeAll, describe, expect, it, vi } from 'vitest';
import { initTranslations } from '../../i18n';
import { STORY_MESSAGES } from '../commands';
import { board, card, cardIn, column, stateOf } from '../commands/testState';
import type { StoryEngineState } from '../commands';
import type { InspectorPanelProps } from './InspectorPanel';
import { renderInspector } from './inspectorTestView';

beforeAll(() => {
  initTranslations('en');
});

const FLOW = ['story', 'story/flow/explicit'];

/** A choice whose two branches meet again: Ask → Yes → Meet and Ask → No → Later → Meet. */
function branches(): StoryEngineState {
  return stateOf([
    board('b1', 'Tale', [
      column('c1', 'Act', [
        card('Q', 'Ask', [...FLOW, 'id/q', 'story/start', 'type/choice', 'choice/"k1"/"y"/"Yes"', 'choice/"k2"/"n"/"No"']),
        card('Y', 'Yes', [...FLOW, 'id/y', 'from/q']),
        card('N', 'No', [...FLOW, 'id/n', 'from/q']),
        card('N2', 'Later', [...FLOW, 'id/n2', 'from/n']),
        card('M', 'Meet', [...FLOW, 'id/m', 'from/y', 'from/n2']),
      ]),
    ]),
  ]);
}

const renderLive = (selected: string[], state = branches(), extra: Partial<InspectorPanelProps> = {}) => renderInspector(selected, state, extra);

function applyField(name: string, value: string) {
  const form = screen.getByRole('form', { name });
  fireEvent.change(within(form).getByRole('textbox', { name }), { target: { value } });
  fireEvent.click(within(form).getByRole('button', { name: 'Apply' }));
}

describe('the inspector’s Advanced section', () => {
  it('writes the route tag, shows it afterwards and removes it when cleared', () => {
    const map = renderLive(['N2']);
    applyField('Route', ' north ');
    expect(map.notify).not.toHaveBeenCalled();
    expect(cardIn(map.current(), 'N2').tags).toContain('route/"north"');
    expect((within(screen.getByRole('form', { name: 'Route' })).getByRole('textbox') as HTMLInputElement).value).toBe('north');
    applyField('Route', '');
    expect(cardIn(map.current(), 'N2').tags.some((tag) => tag.startsWith('route/'))).toBe(false);
  });

  it('changes the story id, label and predecessors as graph metadata, renaming the references to the old id', () => {
    const map = renderLive(['N2']);
    const form = screen.getByRole('form', { name: 'Graph metadata' });
    fireEvent.change(within(form).getByRole('textbox', { name: 'Story ID' }), { target: { value: 'later' } });
    fireEvent.change(within(form).getByRole('textbox', { name: 'Label' }), { target: { value: 'Much later' } });
    fireEvent.change(within(form).getByRole('textbox', { name: 'Comes after (one story ID per line)' }), { target: { value: 'n\ny, n' } });
    fireEvent.click(within(form).getByRole('button', { name: 'Apply' }));
    expect(map.notify).not.toHaveBeenCalled();
    const tags = cardIn(map.current(), 'N2').tags;
    expect(tags).toEqual(expect.arrayContaining(['id/"later"', 'label/"Much later"', 'from/"n"', 'from/"y"']));
    expect(tags.filter((tag) => tag.startsWith('from/'))).toHaveLength(2);
    expect(cardIn(map.current(), 'M').tags.filter((tag) => tag.startsWith('from/'))).toEqual(['from/y', 'from/"later"']);
    expect(screen.getByText('later', { selector: 'code' })).toBeTruthy();
  });

  it('refuses metadata typed while the card changed, keeping the typed fields until they are reloaded', () => {
    const map = renderLive(['N2']);
    const form = screen.getByRole('form', { name: 'Graph metadata' });
    fireEvent.change(within(form).getByRole('textbox', { name: 'Label' }), { target: { value: 'Typed' } });
    applyField('Route', 'north');
    const before = cardIn(map.current(), 'N2').tags;
    fireEvent.click(within(form).getByRole('button', { name: 'Apply' }));
    expect(map.notify).toHaveBeenCalledWith(STORY_MESSAGES.graphChanged);
    expect(cardIn(map.current(), 'N2').tags).toBe(before);
    expect((within(form).getByRole('textbox', { name: 'Label' }) as HTMLInputElement).value).toBe('Typed');
    fireEvent.click(within(form).getByRole('button', { name: 'Reload' }));
    const reloaded = screen.getByRole('form', { name: 'Graph metadata' });
    expect((within(reloaded).getByRole('textbox', { name: 'Label' }) as HTMLInputElement).value).toBe('');
    fireEvent.change(within(reloaded).getByRole('textbox', { name: 'Label' }), { target: { value: 'Typed' } });
    fireEvent.click(within(reloaded).getByRole('button', { name: 'Apply' }));
    expect(cardIn(map.current(), 'N2').tags).toEqual([...before, 'label/"Typed"']);
  });

  it('names a choice’s branch and its route on the story graph', () => {
    const map = renderLive(['Q']);
    applyField('Branch name for “No”', 'Refusal');
    applyField('Route name on the graph', 'Main line');
    expect(map.notify).not.toHaveBeenCalled();
    expect(cardIn(map.current(), 'Q').tags).toEqual(expect.arrayContaining(['gitgraph/branch/"k2"/"Refusal"', 'gitgraph/route/"Main line"']));
  });

  it('chooses the branch a meeting scene rejoins, and goes back to the automatic choice', () => {
    const map = renderLive(['M']);
    const rejoin = screen.getByRole('combobox', { name: 'Rejoins on' }) as HTMLSelectElement;
    expect([...rejoin.options].map((o) => o.textContent)).toEqual(['Automatic', 'Yes', 'No']);
    fireEvent.change(rejoin, { target: { value: 'branch:q:k2' } });
    expect(map.notify).not.toHaveBeenCalled();
    expect(cardIn(map.current(), 'M').tags).toContain('gitgraph/rejoin/"branch:q:k2"');
    expect((screen.getByRole('combobox', { name: 'Rejoins on' }) as HTMLSelectElement).value).toBe('branch:q:k2');
    fireEvent.change(screen.getByRole('combobox', { name: 'Rejoins on' }), { target: { value: '' } });
    expect(cardIn(map.current(), 'M').tags.some((tag) => tag.startsWith('gitgraph/rejoin/'))).toBe(false);
  });

  it('reuses the beat of a scene on another route, and shows the engine’s reason when it cannot', () => {
    const map = renderLive(['N2']);
    const form = screen.getByRole('form', { name: 'Reuse a beat' });
    fireEvent.change(within(form).getByRole('combobox', { name: 'Cherry-pick from' }), { target: { value: 'Y' } });
    fireEvent.click(within(form).getByRole('checkbox', { name: 'Place the reused beat automatically' }));
    fireEvent.click(within(form).getByRole('button', { name: 'Apply' }));
    expect(map.notify).not.toHaveBeenCalled();
    expect(cardIn(map.current(), 'N2').tags).toEqual(expect.arrayContaining(['cherry-pick/"y"', 'gitgraph/reuse/auto']));
    const shown = screen.getByRole('form', { name: 'Reuse a beat' });
    expect((within(shown).getByRole('combobox', { name: 'Cherry-pick from' }) as HTMLSelectElement).value).toBe('Y');
    fireEvent.change(within(shown).getByRole('combobox', { name: 'Cherry-pick from' }), { target: { value: '' } });
    fireEvent.click(within(shown).getByRole('button', { name: 'Apply' }));
    expect(cardIn(map.current(), 'N2').tags.some((tag) => tag.startsWith('cherry-pick/') || tag === 'gitgraph/reuse/auto')).toBe(false);
  });

  it('keeps the chosen source when the engine refuses the reuse', () => {
    // Without the automatic layout both branches count as one route.
    const map = renderLive(['N2']);
    const form = screen.getByRole('form', { name: 'Reuse a beat' });
    fireEvent.change(within(form).getByRole('combobox', { name: 'Cherry-pick from' }), { target: { value: 'Y' } });
    fireEvent.click(within(form).getByRole('button', { name: 'Apply' }));
    expect(map.notify).toHaveBeenCalledWith(
      'This beat cannot be reused here (same). Choose an earlier scene on another route with a previous scene on this route.',
    );
    expect((within(form).getByRole('combobox', { name: 'Cherry-pick from' }) as HTMLSelectElement).value).toBe('Y');
  });
});

describe('the inspector for a reference card', () => {
  it('lists the reusable definitions it declares', () => {
    const state = stateOf([
      board('b1', 'Tale', [
        column('c1', 'Act', [card('A', 'Alpha', ['story', 'story/start'])]),
        column('r1', 'Reference', [card('R', 'Cast', ['vn/character/ava/Ava', 'vn/var/mood/"calm"', 'vn/asset/bg/forest/"forest.png"', 'keep'])]),
      ], { referenceColumnName: 'Reference' } as never),
    ]);
    renderLive(['R'], state);
    expect(screen.getByRole('button', { name: 'Reusable definitions' })).toBeTruthy();
    expect(screen.getByText('This reference card defines reusable story elements.')).toBeTruthy();
    expect([...document.querySelectorAll('[data-definition]')].map((li) => li.textContent)).toEqual([
      'Character ava: Ava',
      'Variable mood = "calm"',
      'Background forest: forest.png',
    ]);
  });

  it('shows no definitions section for a scene', () => {
    renderLive(['Y']);
    expect(screen.queryByRole('button', { name: 'Reusable definitions' })).toBeNull();
  });
});

describe('the inspector’s editing links', () => {
  it('opens the prose in the linear view and the source on the map for the inspected card', () => {
    const onEditProse = vi.fn();
    const onEditSource = vi.fn();
    renderLive(['Y'], branches(), { onEditProse, onEditSource });
    fireEvent.click(screen.getByRole('button', { name: 'Edit prose in Linear View' }));
    fireEvent.click(screen.getByRole('button', { name: 'Edit source on map' }));
    expect(onEditProse).toHaveBeenCalledWith('Y');
    expect(onEditSource).toHaveBeenCalledWith('Y');
  });
});
