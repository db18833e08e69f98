import { fireEvent, render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { describe, expect, it, vi } from 'vitest';
import { initTranslations } from '../i18n';
import { ConfirmDialog } from './Dialog';
import { Menu } from './Menu';
import type { MenuPage } from './menuTypes';

initTranslations('en');

function page(onSelect = vi.fn()): MenuPage {
  return {
    id: 'root',
    title: 'Scene one',
    context: 'Board View · Card',
    sections: [
      {
        id: 'card',
        title: 'Card',
        items: [
          { id: 'edit', label: 'Edit text', onSelect: () => onSelect('edit') },
          { id: 'cut', label: 'Cut', disabled: true },
          { id: 'copy', label: 'Copy card', shortcut: '⌘C', matchesKey: (e) => e.metaKey && e.key === 'c', onSelect: () => onSelect('copy') },
          {
            id: 'paste',
            label: 'Paste cards',
            page: {
              id: 'paste-page',
              title: 'Paste cards',
              sections: [{ id: 'p', items: [{ id: 'top', label: 'Paste at top', onSelect: () => onSelect('top') }] }],
            },
          },
        ],
      },
      {
        id: 'props',
        title: 'Properties',
        items: [
          {
            kind: 'choices',
            id: 'tint',
            label: 'Tint',
            choices: [
              { id: 'none', label: 'Default', checked: true, onSelect: () => onSelect('tint:none') },
              { id: 'red', label: 'Red', checked: false, swatch: '#f00', onSelect: () => onSelect('tint:red') },
            ],
          },
        ],
      },
    ],
    footer: { id: 'delete', label: 'Delete', destructive: true, onSelect: () => onSelect('delete') },
  };
}

function open(onSelect = vi.fn(), onClose = vi.fn()) {
  render(<Menu page={page(onSelect)} anchor={{ kind: 'point', x: 10, y: 10 }} onClose={onClose} presentation="popover" />);
  return { onSelect, onClose, user: userEvent.setup() };
}

describe('context menu', () => {
  it('focuses the first entry and moves with the arrows, skipping disabled ones and wrapping', async () => {
    const { user } = open();
    expect(screen.getByRole('menu', { name: 'Context actions' })).toBeInTheDocument();
    expect(screen.getByRole('menuitem', { name: 'Edit text' })).toHaveFocus();
    await user.keyboard('{ArrowDown}');
    expect(screen.getByRole('menuitem', { name: /Copy card/ })).toHaveFocus();
    await user.keyboard('{ArrowUp}{ArrowUp}');
    expect(screen.getByRole('menuitem', { name: 'Delete' })).toHaveFocus();
    await user.keyboard('{Home}');
    expect(screen.getByRole('menuitem', { name: 'Edit text' })).toHaveFocus();
  });

  it('gives an entry focus only once the pop-over is placed, since a hidden entry cannot take it', () => {
    const real = HTMLElement.prototype.focus;
    const seen: string[] = [];
    const focus = vi.spyOn(HTMLElement.prototype, 'focus').mockImplementation(function (this: HTMLElement, options) {
      const menu = this.closest<HTMLElement>('[role="menu"]');
      if (menu && this.matches('[data-menu-item]')) seen.push(menu.style.visibility);
      real.call(this, options);
    });
    try {
      open();
      expect(seen.length).toBeGreaterThan(0);
      expect(seen).not.toContain('hidden');
      expect(screen.getByRole('menuitem', { name: 'Edit text' })).toHaveFocus();
    } finally {
      focus.mockRestore();
    }
  });

  it('opens a sub-page and returns focus to its entry on the way back', async () => {
    const { user } = open();
    screen.getByRole('menuitem', { name: /Paste cards/ }).focus();
    await user.keyboard('{ArrowRight}');
    expect(screen.getByRole('menuitem', { name: 'Paste at top' })).toHaveFocus();
    expect(screen.getByRole('menuitem', { name: '← Back' })).toBeInTheDocument();
    await user.keyboard('{Escape}');
    expect(screen.getByRole('menuitem', { name: /Paste cards/ })).toHaveFocus();
  });

  it('runs an entry by its own shortcut and closes', () => {
    const { onSelect, onClose } = open();
    fireEvent.keyDown(screen.getByRole('menu'), { key: 'c', metaKey: true });
    expect(onSelect).toHaveBeenCalledWith('copy');
    expect(onClose).toHaveBeenCalledWith('select');
  });

  it('jumps by typed letters and picks choices', async () => {
    const { user, onSelect } = open();
    await user.keyboard('r');
    expect(screen.getByRole('menuitemradio', { name: 'Red' })).toHaveFocus();
    await user.keyboard('{Enter}');
    expect(onSelect).toHaveBeenCalledWith('tint:red');
    expect(screen.getByRole('menuitemradio', { name: 'Default' })).toHaveAttribute('aria-checked', 'true');
  });

  it('gives every row of a group with swatches the same mark and swatch slots, so labels line up', () => {
    open();
    const rows = screen.getAllByRole('menuitemradio');
    const slots = rows.map((row) => [...row.children].map((child) => child.className));
    expect(slots).toEqual([
      ['tm-menu-check', 'tm-menu-swatch tm-menu-swatch-none', 'tm-menu-choice-label'],
      ['tm-menu-check', 'tm-menu-swatch', 'tm-menu-choice-label'],
    ]);
  });

  it('does nothing for a disabled entry and closes on Escape and Tab', async () => {
    const { user, onSelect, onClose } = open();
    await user.click(screen.getByRole('menuitem', { name: 'Cut' }));
    expect(onSelect).not.toHaveBeenCalled();
    await user.keyboard('{Escape}');
    expect(onClose).toHaveBeenCalledWith('escape');
    await user.keyboard('{Tab}');
    expect(onClose).toHaveBeenCalledWith('tab');
  });
});

describe('confirmation dialog', () => {
  it('starts on the safe answer and answers Escape with cancel', async () => {
    const onCancel = vi.fn();
    const onConfirm = vi.fn();
    render(<ConfirmDialog title="Delete Card?" message="Permanently delete this card?" cancelLabel="Cancel" confirmLabel="Delete" onCancel={onCancel} onConfirm={onConfirm} destructive />);
    expect(screen.getByRole('alertdialog', { name: 'Delete Card?' })).toHaveAccessibleDescription('Permanently delete this card?');
    expect(screen.getByRole('button', { name: 'Cancel' })).toHaveFocus();
    const user = userEvent.setup();
    await user.keyboard('{Tab}');
    expect(screen.getByRole('button', { name: 'Delete' })).toHaveFocus();
    await user.keyboard('{Tab}');
    expect(screen.getByRole('button', { name: 'Cancel' })).toHaveFocus();
    await user.keyboard('{Escape}');
    expect(onCancel).toHaveBeenCalled();
    expect(onConfirm).not.toHaveBeenCalled();
  });
});
