import { fireEvent, render, screen } from '@testing-library/react';
import { beforeAll, describe, expect, it, vi } from 'vitest';
import { initTranslations } from '../../i18n';
import { emptyHealthReport } from '../../story';
import { board, card, column, stateOf } from '../commands/testState';
import { StoryHealthPanel } from './StoryHealthPanel';
import { analysisOf } from './testMap';

beforeAll(() => {
  initTranslations('en');
});

describe('the Story Health panel', () => {
  it('names both cards sharing a story id in one entry and selects them together', () => {
    const state = stateOf([
      board('b1', 'Tale', [
        column('c1', 'Act', [card('A', 'Gate', ['story', 'story/start', 'id/gate']), card('B', 'Gate again', ['story', 'id/gate'])]),
      ]),
    ]);
    const onSelectCards = vi.fn();
    render(<StoryHealthPanel health={analysisOf(state).health} boards={state.boards} onSelectCards={onSelectCards} onClose={vi.fn()} />);
    expect(screen.getAllByText('Story ID “gate” is used by 2 cards.')).toHaveLength(1);
    expect(screen.getByText(/Give each card a unique #id\/ tag in Inspector → Advanced/)).toBeTruthy();
    expect(screen.getByRole('button', { name: 'Tale / Act · card 1: “Gate”' })).toBeTruthy();
    expect(screen.getByRole('button', { name: 'Tale / Act · card 2: “Gate again”' })).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: 'Show affected cards (2)' }));
    expect(onSelectCards).toHaveBeenCalledWith(['A', 'B']);
  });

  it.each([
    ['an empty report', emptyHealthReport(), ['Story Health · 0 errors · 0 warnings · 0 notes', 'No story issues found.']],
    ['no answer yet', null, ['Checking…']],
  ])('shows %s', (_, health, texts) => {
    render(<StoryHealthPanel health={health} boards={[]} onSelectCards={vi.fn()} onClose={vi.fn()} />);
    for (const text of texts) expect(screen.getByText(text)).toBeTruthy();
  });
});
