import { act, fireEvent, render, screen } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { createDocumentSession } from '../../document-state';
import { documentFrom } from '../../editing/testDocuments';
import { initTranslations } from '../../i18n';
import { freshLayout } from '../model/fresh';
import { DocumentMenu } from './DocumentMenu';
import { createMapSelection } from './selectionStore';

initTranslations('en');

describe('DocumentMenu', () => {
  it('deletes the selected card after the confirmation, as the board view does', () => {
    const doc = documentFrom('# Plot\n\n## Ideas\n\n* first\n* second\n');
    const session = createDocumentSession();
    session.store.setState({ ...session.getState(), boards: doc.boards, settings: doc.settings }, true);
    const selection = createMapSelection();
    const layout = freshLayout(doc.boards);
    render(<DocumentMenu session={session} layout={layout} selection={selection} onEdit={vi.fn()} />);
    const button = screen.getByRole<HTMLButtonElement>('button', { name: 'Document' });
    expect(button.disabled).toBe(true);
    act(() => selection.getState().select([doc.boards[0]!.columns[0]!.items[0]!.id]));
    fireEvent.click(button);
    expect(screen.getByRole('searchbox', { name: 'Search commands' })).toBeTruthy();
    fireEvent.click(screen.getByRole('menuitem', { name: /^Delete/ }));
    fireEvent.click(screen.getByRole('button', { name: 'Delete' }));
    expect(session.getState().boards[0]!.columns[0]!.items.map((c) => c.text)).toEqual(['second']);
  });

  it('stays shut while a card editor is open', () => {
    const doc = documentFrom('# Plot\n\n## Ideas\n\n* first\n');
    const session = createDocumentSession();
    session.store.setState({ ...session.getState(), boards: doc.boards, settings: doc.settings }, true);
    const selection = createMapSelection();
    selection.getState().select([doc.boards[0]!.columns[0]!.items[0]!.id]);
    render(<DocumentMenu session={session} layout={freshLayout(doc.boards)} selection={selection} onEdit={vi.fn()} editing />);
    expect(screen.getByRole<HTMLButtonElement>('button', { name: 'Document' }).disabled).toBe(true);
  });
});
