import { render, screen } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import { initTranslations, switchLanguage } from '../i18n';
import { setCurrentWindowLabel } from '../test/fakeShell';
import { RoleRoot } from './Boot';
import { routeFromQuery } from './router';

initTranslations('en');

describe('RoleRoot', () => {
  it.each([
    { search: '?companion=1&parent=main', label: 'companion', text: 'Waiting for the board…' },
    { search: '?play=1&parent=main', label: 'play', text: 'Loading Play Mode…' },
    // Main and document windows without a document start on the welcome screen.
    { search: '', label: 'main', text: 'Open a Markdown file, reopen a recent board, or start fresh with a new file.' },
    { search: '?doc=1', label: 'doc-1-ab', text: 'Open a Markdown file, reopen a recent board, or start fresh with a new file.' },
  ])('loads the entry of $search', async ({ search, label, text }) => {
    setCurrentWindowLabel(label);
    render(<RoleRoot route={routeFromQuery(search)} />);
    // The workspace entry is a large chunk: its first load may take a while.
    expect(await screen.findByText(text, {}, { timeout: 30_000 })).toBeInTheDocument();
  });

  it('shows the texts of the current language', async () => {
    await switchLanguage('de');
    const { unmount } = render(<RoleRoot route={routeFromQuery('?pdf=1')} />);
    expect(await screen.findByText('Kein PDF geladen.')).toBeInTheDocument();
    unmount();
    await switchLanguage('en');
  });
});
