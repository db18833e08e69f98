import { render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { DEFAULT_CARD_VIEW_OPTIONS, DEFAULT_READ_VIEW_OPTIONS } from '../document';
import { initTranslations } from '../i18n';
import { registerCardEditor } from '../workspace-commands';
import { ViewOptionsMenu, type ViewOptionsMenuProps } from './ViewOptionsMenu';

initTranslations('en');
const cleanups: Array<() => void> = [];
afterEach(() => cleanups.splice(0).forEach((c) => c()));

function menu(props: Partial<ViewOptionsMenuProps> = {}) {
  const all: ViewOptionsMenuProps = {
    cardViewOptions: { ...DEFAULT_CARD_VIEW_OPTIONS },
    onCardViewUpdate: vi.fn(),
    readViewOptions: { ...DEFAULT_READ_VIEW_OPTIONS },
    onReadViewUpdate: vi.fn(),
    scope: 'board',
    ...props,
  };
  const view = render(<ViewOptionsMenu {...all} />);
  return { ...all, view, user: userEvent.setup() };
}

describe('view-options menu', () => {
  it('cycles tags and embeds and toggles dates on the Board tab', async () => {
    const m = menu();
    await m.user.click(screen.getByRole('button', { name: 'Tags: All' }));
    expect(m.onCardViewUpdate).toHaveBeenLastCalledWith({ tagVisibility: 'free' });
    await m.user.click(screen.getByRole('button', { name: 'PDFs: Badge' }));
    expect(m.onCardViewUpdate).toHaveBeenLastCalledWith({ pdfDisplay: 'embed' });
    await m.user.click(screen.getByRole('button', { name: /Dates/, pressed: true }));
    expect(m.onCardViewUpdate).toHaveBeenLastCalledWith({ showDates: false });
  });

  it('shows cycles as choice groups on touch', async () => {
    const m = menu({ touch: true });
    await m.user.click(screen.getByRole('radiogroup', { name: 'Audio' }).querySelector('[role="radio"]')!);
    expect(m.onCardViewUpdate).toHaveBeenLastCalledWith({ audioDisplay: 'off' });
  });

  it('reports column overrides with dots and resets them', async () => {
    const onResetColumn = vi.fn();
    const m = menu({ scope: 'column', initialTab: 'read', readViewOverriddenKeys: ['showSeparators', 'showTags'], onResetColumn });
    expect(screen.getByText('2 column overrides')).toBeInTheDocument();
    expect(m.view.container.querySelectorAll('[data-overridden="true"]')).toHaveLength(2);
    await m.user.click(screen.getByRole('button', { name: 'Reset' }));
    expect(onResetColumn).toHaveBeenCalledWith('read');
    m.view.rerender(<ViewOptionsMenu {...m} scope="column" initialTab="read" readViewOverriddenKeys={[]} onResetColumn={onResetColumn} />);
    expect(screen.getByText('Following document')).toBeInTheDocument();
    expect(screen.getByRole('button', { name: 'Reset' })).toBeDisabled();
    expect(m.view.container.querySelectorAll('[data-overridden="true"]')).toHaveLength(0);
  });

  it('offers Skip empty columns only at board scope and Export only for a column', async () => {
    const m = menu({ initialTab: 'read' });
    expect(screen.getByRole('button', { name: /Skip empty columns/ })).toBeInTheDocument();
    m.view.unmount();
    menu({ initialTab: 'read', scope: 'column', columnExportIncluded: true });
    expect(screen.queryByRole('button', { name: /Skip empty columns/ })).toBeNull();
    expect(screen.getByRole('button', { name: /Export/, pressed: true })).toBeInTheDocument();
  });

  it('switches tabs with the arrow keys', async () => {
    const m = menu();
    screen.getByRole('tab', { name: 'Board' }).focus();
    await m.user.keyboard('{ArrowRight}');
    expect(screen.getByRole('tab', { name: 'Read' })).toHaveAttribute('aria-selected', 'true');
    expect(screen.getByRole('button', { name: /Separators/ })).toBeInTheDocument();
  });
});

describe('text display', () => {
  it('commits open card editors before switching to raw source', async () => {
    const commit = vi.fn();
    cleanups.push(registerCardEditor({ itemId: 'a', element: () => null, undo: () => false, redo: () => false, commit, inConflict: () => false }));
    const m = menu();
    await m.user.click(screen.getByRole('radio', { name: /Raw source/ }));
    expect(commit).toHaveBeenCalled();
    expect(m.onCardViewUpdate).toHaveBeenLastCalledWith({ rawMode: true });
  });

  it('does not switch while a draft is in conflict', async () => {
    const commit = vi.fn();
    cleanups.push(registerCardEditor({ itemId: 'a', element: () => null, undo: () => false, redo: () => false, commit, inConflict: () => true }));
    const m = menu();
    await m.user.click(screen.getByRole('radio', { name: /Raw source/ }));
    expect(commit).not.toHaveBeenCalled();
    expect(m.onCardViewUpdate).not.toHaveBeenCalled();
  });

  it('disables format rendering in raw mode and keeps the choices', () => {
    menu({ cardViewOptions: { ...DEFAULT_CARD_VIEW_OPTIONS, rawMode: true } });
    expect(screen.getByRole('button', { name: /Render Markdown cards/ })).toBeDisabled();
    expect(screen.getByText('Choices retained for Rendered preview.')).toBeInTheDocument();
  });

  it('lets a column follow the document default format', async () => {
    const onDefaultSyntaxChange = vi.fn();
    const m = menu({ scope: 'column', defaultSyntax: null, inheritedSyntax: 'fountain', onDefaultSyntaxChange });
    expect(screen.getByText('Fountain · inherited')).toBeInTheDocument();
    expect(screen.getByRole('radio', { name: 'Use document default (Fountain)' })).toHaveAttribute('aria-checked', 'true');
    await m.user.click(screen.getByRole('radio', { name: 'Plain text' }));
    expect(onDefaultSyntaxChange).toHaveBeenCalledWith('raw');
  });

  it('names the fixed default where it cannot be changed', () => {
    menu();
    expect(screen.getByText(/Default format: Document \/ column/)).toBeInTheDocument();
  });
});
