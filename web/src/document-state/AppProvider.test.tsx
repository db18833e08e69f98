import { act, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { createHarness, DOCUMENT, openIn, PATH, type Harness } from '../test/documentHarness';
import { AppProvider, useApp } from './AppProvider';

let h: Harness;
beforeEach(() => {
  h = createHarness();
});
afterEach(() => h.dispose());

function Status() {
  const { state, dispatch } = useApp();
  return (
    <div>
      <p>{state.isDirty ? 'unsaved' : 'saved'}</p>
      <button onClick={() => dispatch({ type: 'UPDATE_SETTINGS', settings: { language: 'de' } })}>German</button>
    </div>
  );
}

describe('AppProvider', () => {
  it('offers the state and dispatch to its components', async () => {
    await openIn(h);
    render(
      <AppProvider session={h.session}>
        <Status />
      </AppProvider>,
    );
    expect(screen.getByText('saved')).toBeInTheDocument();
    fireEvent.click(screen.getByRole('button', { name: 'German' }));
    expect(screen.getByText('unsaved')).toBeInTheDocument();
    await act(() => h.advance(300));
    expect(screen.getByText('saved')).toBeInTheDocument();
    expect(h.backend.text(PATH)).toContain('language: de');
  });
});

describe('what the window keeps on the device', () => {
  it("takes the language and welcome colours from a loaded or changed document", async () => {
    await openIn(h, DOCUMENT.replace('language: en', 'language: de'));
    expect(localStorage.getItem('kanban_language')).toBe('de');
    h.dispatch({ type: 'UPDATE_SETTINGS', settings: { language: 'en' } });
    expect(localStorage.getItem('kanban_language')).toBe('en');
    expect(JSON.parse(localStorage.getItem('kanban_welcome_screen_settings')!)).toHaveProperty('light.background');
  });

  it('remembers the place in the document, and opens there next time', async () => {
    const twoColumns = DOCUMENT.replace('## Archive', '## Drafts\n\n* a draft\n\n## Archive');
    await openIn(h, twoColumns);
    h.dispatch({ type: 'SET_FOCUS', columnIndex: 1, itemIndex: 0 });
    expect(JSON.parse(localStorage.getItem(`kanban_last_active_location:path:${PATH}`)!)).toEqual({
      boardName: 'Plot',
      boardIndex: 0,
      columnName: 'Drafts',
      columnIndex: 1,
    });
    await h.session.openDocument({ kind: 'path', path: PATH });
    expect(h.session.getState().focusedColumnIndex).toBe(1);
  });

  it('stores nothing of the place for a read-only window', async () => {
    await openIn(h, DOCUMENT, { readOnly: true });
    h.dispatch({ type: 'SET_FOCUS', columnIndex: 1, itemIndex: null });
    expect(localStorage.getItem(`kanban_last_active_location:path:${PATH}`)).toBeNull();
  });
});
