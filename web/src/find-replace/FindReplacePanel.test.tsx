import { fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import type { BoardAction } from '../board/boardDispatch';
import { documentFrom } from '../editing/testDocuments';
import { initTranslations } from '../i18n';
import { FindReplacePanel } from './FindReplacePanel';
import type { FindMatch } from './matches';
import { FIND_REPLACE_STATE_KEY } from './panelState';

initTranslations('en');

const doc = documentFrom('# Plot\n\n## Ideas\n\n* anna one\n* anna two ::#anna\n\n## Archive\n');

function show(locked = false) {
  const reveal = vi.fn<(m: FindMatch) => void>();
  const dispatch = vi.fn<(a: BoardAction) => void>();
  render(<FindReplacePanel getBoards={() => doc.boards} boards={doc.boards} activeBoard={0} documentKey="/a.md" locked={locked} dispatch={dispatch} reveal={reveal} onClose={() => undefined} />);
  const find = screen.getByRole('textbox', { name: 'Find in cards...' });
  const counter = () => screen.getByRole('status').textContent;
  return { reveal, dispatch, find, counter };
}

describe('the find and replace panel', () => {
  afterEach(() => sessionStorage.clear());

  it('counts, steps with Enter and Shift+Enter, and starts over when the query changes', () => {
    const { find, counter, reveal } = show();
    expect(counter()).toBe('No search');
    fireEvent.change(find, { target: { value: 'anna' } });
    expect(counter()).toBe('1 of 3');
    fireEvent.keyDown(find, { key: 'Enter' });
    fireEvent.keyDown(find, { key: 'Enter' });
    expect(counter()).toBe('3 of 3');
    expect(reveal.mock.calls.at(-1)![0]).toMatchObject({ kind: 'tag' });
    fireEvent.keyDown(find, { key: 'Enter' });
    expect(counter()).toBe('1 of 3');
    fireEvent.keyDown(find, { key: 'Enter', shiftKey: true });
    expect(counter()).toBe('3 of 3');
    fireEvent.change(find, { target: { value: 'anna t' } });
    expect(counter()).toBe('1 of 1');
    fireEvent.change(find, { target: { value: 'zzz' } });
    expect(counter()).toBe('No results');
  });

  it('shows an invalid pattern instead of raising it, and keeps its state for the session', () => {
    const { find, counter } = show();
    fireEvent.click(screen.getByRole('button', { name: 'Use regular expression' }));
    fireEvent.change(find, { target: { value: '(anna' } });
    expect(counter()).toBe('Invalid pattern');
    expect(find).toHaveAttribute('aria-invalid', 'true');
    expect(JSON.parse(sessionStorage.getItem(FIND_REPLACE_STATE_KEY)!)).toMatchObject({ query: '(anna', regex: true });
  });

  it('replaces all in one edit against the boards it searched, and not while editing is refused', () => {
    const { find, dispatch } = show();
    fireEvent.change(find, { target: { value: 'anna' } });
    fireEvent.change(screen.getByRole('textbox', { name: 'Replace with...' }), { target: { value: 'bo' } });
    fireEvent.click(screen.getByRole('button', { name: 'Replace all' }));
    expect(dispatch).toHaveBeenCalledTimes(1);
    expect(dispatch.mock.calls[0]![0]).toMatchObject({ type: 'REPLACE_CARD_CONTENT', expectedBoards: doc.boards, edits: [{ text: 'bo one' }, { text: 'bo two', tags: ['bo'] }] });
  });

  it('offers no replacing in a read-only document', () => {
    show(true);
    expect(screen.getByRole('textbox', { name: 'Replace with...' })).toBeDisabled();
  });
});
