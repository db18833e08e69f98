import { beforeAll, describe, expect, it } from 'vitest';
import { applyMapActions } from '../../editing';
import { initTranslations } from '../../i18n';
import { fourScenes } from '../commands/testState';
import type { StoryEngineState } from '../commands';
import { applyStoryCommand, type StoryApplyDocument } from './applyStoryCommand';

beforeAll(() => {
  initTranslations('en');
});

type Behaviour = 'apply' | 'ignore' | 'partial';

function documentThat(behaviour: Behaviour, initial: StoryEngineState = fourScenes()) {
  let state = initial;
  const doc: StoryApplyDocument = {
    getState: () => state,
    dispatch: (action) => {
      if (behaviour === 'ignore') return;
      const actions = behaviour === 'partial' ? action.actions.slice(0, 1) : action.actions;
      const result = applyMapActions({ boards: state.boards, settings: state.settings, fileOpen: true, hasWelcomeScreenSettings: false }, actions, action.expectedBoards);
      if (result.applied) state = { ...state, boards: result.document.boards, settings: result.document.settings };
    },
  };
  return { doc, current: () => state };
}

const layout = { nodes: {}, identity: {} };
const connect = { type: 'connect' as const, id: 'A', targetId: 'C' };

describe('applying a story command', () => {
  it('reports the change once the document holds the result', () => {
    const { doc, current } = documentThat('apply');
    const outcome = applyStoryCommand(doc, connect, { layout });
    expect(outcome.applied).toBe(true);
    if (outcome.applied) expect(current().boards).toEqual(outcome.result.state.boards);
  });

  it.each<[Behaviour]>([['ignore'], ['partial']])('keeps the action and says so when the document %ss the batch', (behaviour) => {
    const { doc } = documentThat(behaviour);
    expect(applyStoryCommand(doc, connect, { layout })).toEqual({
      applied: false,
      message: 'The document did not accept this story change. The action is retained; try it again.',
      retained: true,
    });
  });

  it.each([
    ['the map is loading', { layout: null }, 'The map is still loading. Try again when it is ready.'],
    ['an editor holds a conflicting draft', { layout, draftConflict: true }, 'Resolve the conflicting source field before applying this property. Your draft is retained.'],
  ])('waits while %s', (_, options, message) => {
    const { doc, current } = documentThat('apply');
    const before = current();
    expect(applyStoryCommand(doc, connect, options)).toMatchObject({ applied: false, message, retained: true });
    expect(current()).toBe(before);
  });

  it('refuses a new scene next to a card whose move is not applied yet', () => {
    const { doc } = documentThat('apply');
    const moved = { nodes: { A: { parentId: 'elsewhere' } }, identity: { A: { parentId: 'c1' } } } as never;
    expect(applyStoryCommand(doc, { type: 'addScene', text: 'Next', afterId: 'A' }, { layout: moved })).toMatchObject({
      applied: false,
      message: 'This new scene depends on an unapplied move. Review the structure, then retry this retained action.',
    });
  });

  it('shows the engine’s refusal and changes nothing', () => {
    const { doc, current } = documentThat('apply', { ...fourScenes(), readOnly: true });
    const before = current();
    expect(applyStoryCommand(doc, connect, { layout })).toEqual({ applied: false, message: 'This document cannot currently be edited.', retained: false });
    expect(current()).toBe(before);
  });
});
