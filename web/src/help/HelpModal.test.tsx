import { act, fireEvent, render, screen, waitFor } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { useState } from 'react';
import { I18nextProvider } from 'react-i18next';
import { describe, expect, it } from 'vitest';
import { i18n, initTranslations } from '../i18n';
import { HelpModal } from './HelpModal';

initTranslations('en');

function Host() {
  const [open, setOpen] = useState(false);
  return (
    <I18nextProvider i18n={i18n}>
      <button onClick={() => setOpen(true)}>Opener</button>
      <HelpModal open={open} onClose={() => setOpen(false)} />
    </I18nextProvider>
  );
}

async function openHelp() {
  const user = userEvent.setup();
  render(<Host />);
  await user.click(screen.getByRole('button', { name: 'Opener' }));
  const search = screen.getByRole('searchbox', { name: 'Search help' });
  await waitFor(() => expect(search).toHaveFocus());
  return { user, search };
}

describe('the help window', () => {
  it('starts on the first topic with the search focused and both help key caps', async () => {
    await openHelp();
    expect(screen.getByRole('tab', { name: 'Shortcuts' })).toHaveAttribute('aria-selected', 'true');
    expect(screen.getByText('F1', { selector: '.help-search kbd' })).toBeInTheDocument();
    expect(screen.getByText('Ctrl+?', { selector: '.help-search kbd' })).toBeInTheDocument();
    expect(screen.getByRole('button', { name: 'Clear help search' })).toBeDisabled();
  });

  it('searches across topics, marks each section with its topic and clears back to the topics', async () => {
    const { user, search } = await openHelp();
    await user.click(search);
    await user.paste('duplicate column');
    expect(screen.getByText('Search results')).toBeInTheDocument();
    expect(screen.getByRole('status')).toHaveTextContent(/^Found \d+ matching entries across \d+ topics\.$/);
    expect(screen.getAllByRole('listitem')[0]).toHaveTextContent('Duplicate the focused column left or right');
    expect(screen.getAllByText('Boards & Columns', { selector: '.help-badge' })[0]).toBeInTheDocument();

    await user.clear(search);
    await user.paste('tenth board');
    expect(screen.getByRole('status')).toHaveTextContent(/^Found 1 matching entry across 1 topic\.$/);

    await user.clear(search);
    await user.paste('qqqq');
    expect(screen.getByRole('status')).toHaveTextContent(/Try a simpler word/);

    await user.click(screen.getByRole('button', { name: 'Clear help search' }));
    expect(search).toHaveValue('');
    expect(search).toHaveFocus();
    expect(screen.queryByText('Search results')).not.toBeInTheDocument();
  });

  it('moves through tabs and entries with the keyboard', async () => {
    const { user } = await openHelp();
    const first = screen.getByRole('tab', { name: 'Shortcuts' });
    first.focus();
    await user.keyboard('{ArrowLeft}');
    const last = screen.getByRole('tab', { name: 'Files & View' });
    expect(last).toHaveFocus();
    expect(last).toHaveAttribute('aria-selected', 'true');
    expect(last).toHaveAttribute('tabindex', '0');
    expect(first).toHaveAttribute('tabindex', '-1');

    await user.keyboard('{ArrowDown}');
    expect(document.activeElement).toHaveTextContent('Find toolbar commands');
    await user.keyboard('{End}');
    expect(document.activeElement).toHaveTextContent('Archive cleanup');
    await user.keyboard('{Home}{ArrowUp}');
    expect(screen.getByRole('searchbox', { name: 'Search help' })).toHaveFocus();
  });

  it('closes on Escape and gives focus back to the opener', async () => {
    const { user } = await openHelp();
    await user.keyboard('{Escape}');
    expect(screen.queryByRole('dialog', { name: 'Help' })).not.toBeInTheDocument();
    expect(screen.getByRole('button', { name: 'Opener' })).toHaveFocus();
  });

  it('closes on a press that starts and ends on the backdrop, not on one inside', async () => {
    await openHelp();
    const dialog = screen.getByRole('dialog', { name: 'Help' });
    act(() => {
      fireEvent.pointerDown(dialog);
      fireEvent.pointerUp(dialog.parentElement!);
    });
    expect(dialog).toBeInTheDocument();
    act(() => {
      fireEvent.pointerDown(dialog.parentElement!);
      fireEvent.pointerUp(dialog.parentElement!);
    });
    expect(screen.queryByRole('dialog', { name: 'Help' })).not.toBeInTheDocument();
  });
});
