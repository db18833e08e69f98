import { act, fireEvent, render, screen } from '@testing-library/react';
import { useState } from 'react';
import { afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import { initTranslations } from '../../i18n';
import { board } from '../commands/testState';
import { defaultPreferences } from '../model/preferences';
import type { StoryMapLayout } from '../model/types';
import { BoardsMenu } from './BoardsMenu';

beforeAll(() => {
  initTranslations('en');
});
afterEach(() => vi.useRealTimers());

const boards = [board('b1', 'Act One', []), board('b2', 'Act Two', []), board('b3', 'Épilogue', []), board('b4', 'Notes', [])];

function layoutWith(hidden: readonly string[]): StoryMapLayout {
  return { nodes: Object.fromEntries(boards.map((b) => [b.id, { kind: 'board', parentId: null, hidden: hidden.includes(b.id) }])) } as unknown as StoryMapLayout;
}

function open(hidden: readonly string[] = []) {
  const steps: StoryMapLayout[] = [];
  const onToggleView = vi.fn();
  function Host() {
    const [layout, setLayout] = useState(() => layoutWith(hidden));
    return (
      <BoardsMenu
        layout={layout}
        boards={boards}
        view={defaultPreferences().view}
        onChangeLayout={(next) => {
          steps.push(next);
          setLayout(next);
        }}
        onToggleView={onToggleView}
      />
    );
  }
  render(<Host />);
  fireEvent.keyDown(screen.getByRole('button', { name: 'Boards' }), { key: 'Enter' });
  return { steps, onToggleView };
}

const search = (text: string) => fireEvent.change(screen.getByRole('searchbox', { name: 'Find board…' }), { target: { value: text } });
const switches = () => screen.queryAllByRole('menuitemcheckbox').filter((el) => el.hasAttribute('data-board-switch'));
const shownNames = () => switches().filter((el) => el.getAttribute('aria-checked') === 'true').map((el) => el.textContent!.replace('✓', ''));

describe('the Boards menu', () => {
  it.each([
    { name: 'show brings back the matching boards only', hidden: ['b1', 'b2', 'b4'], query: 'act', entry: 'Show matching boards', shown: ['Act One', 'Act Two', 'Épilogue'], count: '3 of 4 boards selected' },
    { name: 'hide hides the matching boards only', hidden: [], query: 'act', entry: 'Hide matching boards', shown: ['Épilogue', 'Notes'], count: '2 of 4 boards selected' },
    { name: 'invert flips each matching board', hidden: ['b2'], query: 'act', entry: 'Invert matching boards', shown: ['Act Two', 'Épilogue', 'Notes'], count: '3 of 4 boards selected' },
    { name: 'the search ignores accents and case', hidden: [], query: 'EPI', entry: 'Hide matching boards', shown: ['Act One', 'Act Two', 'Notes'], count: '3 of 4 boards selected' },
    { name: 'without a search the changes take every board', hidden: ['b3'], query: '', entry: 'Invert all boards', shown: ['Épilogue'], count: '1 of 4 boards selected' },
  ])('$name', ({ hidden, query, entry, shown, count }) => {
    const { steps } = open(hidden);
    search(query);
    fireEvent.click(screen.getByRole('menuitem', { name: entry }));
    expect(steps).toHaveLength(1);
    search('');
    expect(shownNames()).toEqual(shown);
    expect(screen.getByText(count)).toBeTruthy();
  });

  it('lists only the boards the search finds, each a switch, and keeps typing in the field', () => {
    const { steps } = open();
    vi.useFakeTimers();
    const field = screen.getByRole('searchbox', { name: 'Find board…' });
    field.focus();
    fireEvent.keyDown(field, { key: 's' });
    search('two');
    // The menu's own type-to-find would move focus to an entry on a timer.
    act(() => vi.runOnlyPendingTimers());
    vi.useRealTimers();
    expect(switches().map((el) => el.textContent!.replace('✓', ''))).toEqual(['Act Two']);
    expect(document.activeElement).toBe(field);
    fireEvent.click(switches()[0]!);
    expect(steps).toHaveLength(1);
    expect(screen.getByText('3 of 4 boards selected')).toBeTruthy();
    // The menu stays open for the next switch.
    expect(screen.getByRole('searchbox', { name: 'Find board…' })).toBeTruthy();
  });

  it('says when no board matches and offers no change', () => {
    open();
    search('zzz');
    expect(screen.getByText('No matching boards.')).toBeTruthy();
    expect(switches()).toEqual([]);
    expect(screen.getByRole('menuitem', { name: 'Hide matching boards' }).getAttribute('aria-disabled')).toBe('true');
  });

  it('switches following the active board and auto-fit', () => {
    const { onToggleView } = open();
    fireEvent.click(screen.getByRole('menuitemcheckbox', { name: /Only show active board/ }));
    fireEvent.click(screen.getByRole('menuitemcheckbox', { name: /Auto-fit visible boards/ }));
    expect(onToggleView.mock.calls).toEqual([['activeBoardOnly'], ['autoFitBoard']]);
  });

  it('adds no history step when a change would leave every board as it is', () => {
    const { steps } = open();
    fireEvent.click(screen.getByRole('menuitem', { name: 'Show all boards' }));
    expect(steps).toEqual([]);
  });
});
