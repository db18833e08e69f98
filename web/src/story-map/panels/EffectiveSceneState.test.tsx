import { act, fireEvent, render, screen, within } from '@testing-library/react';
import { beforeAll, describe, expect, it } from 'vitest';
import { createDefaultDocumentSettings, type Board } from '../../document';
import { initTranslations } from '../../i18n';
import { analyzeNarrative } from '../../story/narrative';
import { board, card, column } from '../../story/testBoards';
import { storyPath } from '../reader/storyPath';
import { createStoryPath, StoryPathContext, type StoryPathStore } from '../reader/storyPathStore';
import { EffectiveSceneState } from './EffectiveSceneState';

const settings = createDefaultDocumentSettings();

beforeAll(() => {
  initTranslations('en');
});

function withPath(boards: Board[]): StoryPathStore {
  const { doc } = analyzeNarrative(boards, 0, settings);
  const store = createStoryPath();
  store.getState().show({ path: storyPath({ doc, waypointCards: [], decisions: new Map(), stopAtLast: false }), doc });
  return store;
}

function view(store: StoryPathStore | null, cardId: string, boards: Board[]) {
  return render(
    <StoryPathContext.Provider value={store}>
      <EffectiveSceneState cardId={cardId} boards={boards} />
    </StoryPathContext.Provider>,
  );
}

/** The rows of one group as "name | value | from | visit". */
function rows(group: string): string[] {
  const table = document.querySelector<HTMLElement>(`[data-state-group="${group}"]`)!;
  return within(table)
    .getAllByRole('row')
    .slice(1)
    .map((row) => [...row.children].map((cell) => cell.textContent).join(' | '));
}

const tale = [
  board('b', 'Tale', [
    column('c', 'Act', [
      card('gate', 'Gate', ['story', 'story/start', 'id/gate', 'vn/var/score/0', 'vn/var/name/"Ann"', 'vn/scene/hall', 'vn/play/music/theme.ogg/loop', 'vn/show/ava/happy/left', 'vn/character/ava/Ava']),
      card('hall', 'Hall', ['story', 'id/hall', 'from/gate', 'vn/set/score += 2', 'vn/show/ava/sad/right', 'vn/play/sound/door.ogg/noloop']),
      card('tower', 'Tower', ['story', 'id/tower', 'from/hall', 'type/ending', 'vn/hide/ava']),
    ]),
  ]),
];

describe('the effective scene state of a card', () => {
  it('asks for a story path when the linear view shows none', () => {
    view(null, 'hall', tale);
    expect(screen.getByText('Choose Story path in Linear View to inspect the state at a particular visit. State can differ between incoming branches.')).toBeTruthy();
    view(createStoryPath(), 'hall', tale);
    expect(screen.getAllByText(/^Choose Story path in Linear View/)).toHaveLength(2);
  });

  it('lists what is in force at the visit, each with the card and step that set it', () => {
    view(withPath(tale), 'hall', tale);
    expect(screen.getByText('At step 2 of the story path.')).toBeTruthy();
    expect(rows('background')).toEqual(['hall |  | Gate | 1']);
    expect(rows('characters')).toEqual(['Ava | sad · Right | Hall | 2']);
    // The door's one-shot sound leaves only the music playing.
    expect(rows('audio')).toEqual(['Music | theme.ogg | Gate | 1']);
    expect(rows('variables')).toEqual(['name | "Ann" | Declared value | —', 'score | 2 | Hall | 2']);
  });

  it('shows an empty group as none once a later card takes its entry away', () => {
    view(withPath(tale), 'tower', tale);
    expect(rows('characters')).toEqual(['None']);
    expect(rows('background')).toEqual(['hall |  | Gate | 1']);
  });

  it('lets the writer pick among several visits of one card', () => {
    const loop = [
      board('b', 'Tale', [
        column('c', 'Act', [
          card('a', 'Again', ['story', 'story/start', 'id/a', 'from/b', 'vn/var/n/0', 'vn/set/n += 1']),
          card('b', 'Between', ['story', 'id/b', 'from/a']),
        ]),
      ]),
    ];
    view(withPath(loop), 'a', loop);
    const visit = screen.getByRole('combobox', { name: 'Visit' });
    expect(within(visit).getAllByRole('option').slice(0, 3).map((o) => o.textContent)).toEqual(['Step 1', 'Step 3', 'Step 5']);
    expect(rows('variables')).toEqual(['n | 1 | Again | 1']);
    fireEvent.change(visit, { target: { value: '4' } });
    expect(rows('variables')).toEqual(['n | 3 | Again | 5']);
  });

  it('says so for a card the path does not pass, and follows the path as it changes', () => {
    const store = withPath(tale);
    const { doc } = analyzeNarrative(tale, 0, settings);
    view(store, 'tower', tale);
    act(() => store.getState().show({ path: storyPath({ doc, waypointCards: ['gate', 'hall'], decisions: new Map(), stopAtLast: true }), doc }));
    expect(screen.getByText('This card is not on the current story path. State can differ between incoming branches.')).toBeTruthy();
  });
});
