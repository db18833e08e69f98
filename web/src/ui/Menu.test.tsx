import { act, fireEvent, render, screen, waitFor } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { useState } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { initTranslations } from '../i18n';
import { ConfirmDialog, Dialog } from './Dialog';
import { Menu } from './Menu';
import type { MenuCloseReason, MenuPage } from './menuTypes';

initTranslations('en');

function page(onSelect: (what: string) => void = vi.fn()): MenuPage {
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
    act(() => screen.getByRole('menuitem', { name: /Paste cards/ }).focus());
    await user.keyboard('{ArrowRight}');
    expect(screen.getByRole('menuitem', { name: 'Paste at top' })).toHaveFocus();
    expect(screen.getByRole('menuitem', { name: '← Back' })).toBeInTheDocument();
    await user.keyboard('{Escape}');
    expect(screen.getByRole('menuitem', { name: /Paste cards/ })).toHaveFocus();
    await user.keyboard('{Enter}');
    expect(screen.getByRole('menuitem', { name: 'Paste at top' })).toHaveFocus();
    await user.keyboard('{ArrowLeft}');
    expect(screen.getByRole('menuitem', { name: /Paste cards/ })).toHaveFocus();
    expect(screen.queryByRole('menuitem', { name: '← Back' })).not.toBeInTheDocument();
  });

  it.each([
    { name: 'a letter picks the next entry starting with it', keys: [['p', 0]], focused: 'Paste cards' },
    { name: 'letters within 700 ms build one prefix', keys: [['d', 0], ['e', 600], ['l', 1200]], focused: 'Delete' },
    { name: 'the same letter again moves on to the next entry with it', keys: [['d', 0], ['d', 100]], focused: 'Delete' },
    { name: 'after a pause a letter starts afresh', keys: [['d', 0], ['e', 800]], focused: 'Edit text' },
    { name: 'a letter no label starts with leaves focus', keys: [['x', 0]], focused: 'Edit text' },
    { name: 'letters with Ctrl held are no search', keys: [['p', 0, 'ctrl']], focused: 'Edit text' },
  ])('typeahead: $name', ({ keys, focused }) => {
    open();
    const now = vi.spyOn(Date, 'now');
    for (const [key, at, modifier] of keys as Array<[string, number, string?]>) {
      now.mockReturnValue(10_000 + at);
      fireEvent.keyDown(document.activeElement!, { key, ctrlKey: modifier === 'ctrl' });
    }
    expect(document.activeElement).toHaveAttribute('data-label', focused);
    now.mockRestore();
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

// The menu as a caller holds it: mounted while open, with a card that had focus before.
function Holder({ onClose, presentation, movable }: { onClose: (reason: MenuCloseReason) => void; presentation?: 'popover' | 'sheet'; movable?: boolean }) {
  const [open, setOpen] = useState(true);
  const [card, setCard] = useState<HTMLElement | null>(null);
  return (
    <>
      <div ref={setCard} tabIndex={0} aria-label="Card" />
      <button type="button">Elsewhere</button>
      {open && card ? (
        <Menu
          page={page()}
          anchor={{ kind: 'point', x: 10, y: 10 }}
          presentation={presentation ?? 'popover'}
          movable={movable}
          returnFocus={card}
          onClose={(reason) => {
            onClose(reason);
            setOpen(false);
          }}
        />
      ) : null}
    </>
  );
}

describe('closing a context menu', () => {
  afterEach(() => vi.restoreAllMocks());

  it('gives focus back to its card after Escape', async () => {
    const onClose = vi.fn();
    render(<Holder onClose={onClose} />);
    await waitFor(() => expect(screen.getByRole('menuitem', { name: 'Edit text' })).toHaveFocus());
    await userEvent.setup().keyboard('{Escape}');
    expect(onClose).toHaveBeenCalledWith('escape');
    expect(screen.queryByRole('menu')).not.toBeInTheDocument();
    await waitFor(() => expect(screen.getByLabelText('Card')).toHaveFocus());
  });

  it('closes on a press outside, from the frame after it opened, leaving focus where the press put it', async () => {
    const onClose = vi.fn();
    render(<Holder onClose={onClose} />);
    await new Promise((resolve) => requestAnimationFrame(resolve));
    const elsewhere = screen.getByRole('button', { name: 'Elsewhere' });
    await userEvent.setup().click(elsewhere);
    expect(onClose).toHaveBeenCalledWith('outside');
    expect(screen.queryByRole('menu')).not.toBeInTheDocument();
    await new Promise((resolve) => setTimeout(resolve, 0));
    expect(screen.getByLabelText('Card')).not.toHaveFocus();
  });

  it('shows a sheet over a backdrop that closes it', async () => {
    const onClose = vi.fn();
    render(<Holder onClose={onClose} presentation="sheet" />);
    const backdrop = document.querySelector<HTMLElement>('[data-menu-backdrop]')!;
    expect(screen.getByRole('menu')).toHaveClass('tm-menu-sheet');
    fireEvent.pointerDown(backdrop);
    expect(onClose).toHaveBeenCalledWith('backdrop');
  });

  it('moves by its grip with the arrow keys, 24 pixels a step', async () => {
    render(<Holder onClose={vi.fn()} movable />);
    const wrapper = () => screen.getByRole('menu').parentElement!;
    // Beside the point, 12 pixels to its right, and kept 12 pixels from the window's top edge.
    await waitFor(() => expect(wrapper().style.transform).toBe('translate(22px, 12px)'));
    const grip = screen.getByRole('button', { name: 'Move menu' });
    act(() => grip.focus());
    fireEvent.keyDown(grip, { key: 'ArrowRight' });
    fireEvent.keyDown(grip, { key: 'ArrowDown' });
    await waitFor(() => expect(wrapper().style.transform).toBe('translate(46px, 36px)'));
    expect(grip).toHaveFocus();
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

  it('opened from a menu entry, gives focus back to the card the menu belonged to', async () => {
    function CardWithMenu() {
      const [menu, setMenu] = useState(true);
      const [asking, setAsking] = useState(false);
      const [card, setCard] = useState<HTMLElement | null>(null);
      return (
        <>
          <div ref={setCard} tabIndex={0} aria-label="Card" />
          {menu && card ? <Menu page={page(() => setAsking(true))} anchor={{ kind: 'point', x: 10, y: 10 }} presentation="popover" returnFocus={card} onClose={() => setMenu(false)} /> : null}
          {asking ? <ConfirmDialog title="Delete Card?" message="Sure?" cancelLabel="Cancel" confirmLabel="Delete" onCancel={() => setAsking(false)} onConfirm={() => setAsking(false)} /> : null}
        </>
      );
    }
    render(<CardWithMenu />);
    const user = userEvent.setup();
    await user.click(screen.getByRole('menuitem', { name: 'Delete' }));
    expect(screen.getByRole('button', { name: 'Cancel' })).toHaveFocus();
    await user.click(screen.getByRole('button', { name: 'Cancel' }));
    await waitFor(() => expect(screen.getByLabelText('Card')).toHaveFocus());
  });

  it('lets a menu opened over it take the focus and gives it back to the field after', async () => {
    function EditDialog() {
      const [menu, setMenu] = useState(false);
      return (
        <>
          <Dialog title="Edit card 1" onClose={() => undefined}>
            <textarea aria-label="Card text" onContextMenu={() => setMenu(true)} />
          </Dialog>
          {menu ? <Menu page={page()} anchor={{ kind: 'point', x: 10, y: 10 }} presentation="popover" keepsEditorOpen onClose={() => setMenu(false)} /> : null}
        </>
      );
    }
    render(<EditDialog />);
    const field = screen.getByRole('textbox', { name: 'Card text' });
    expect(field).toHaveFocus();
    fireEvent.contextMenu(field);
    await waitFor(() => expect(screen.getByRole('menuitem', { name: 'Edit text' })).toHaveFocus());
    await userEvent.setup().keyboard('{Escape}');
    expect(screen.queryByRole('menu')).not.toBeInTheDocument();
    expect(screen.getByRole('dialog', { name: 'Edit card 1' })).toBeInTheDocument();
    await waitFor(() => expect(field).toHaveFocus());
  });

  it('hides the page behind it while open and gives focus back when it closes', async () => {
    function Asker() {
      const [asking, setAsking] = useState(false);
      return (
        <>
          <button type="button" onClick={() => setAsking(true)}>
            Remove
          </button>
          {asking ? (
            <ConfirmDialog title="Delete Card?" message="Sure?" cancelLabel="Cancel" confirmLabel="Delete" onCancel={() => setAsking(false)} onConfirm={() => setAsking(false)} />
          ) : null}
        </>
      );
    }
    render(<Asker />);
    const user = userEvent.setup();
    const trigger = screen.getByRole('button', { name: 'Remove' });
    await user.click(trigger);
    expect(screen.getByRole('alertdialog')).toHaveAttribute('aria-modal', 'true');
    expect(screen.queryByRole('button', { name: 'Remove' })).not.toBeInTheDocument();
    await user.keyboard('{Escape}');
    expect(screen.queryByRole('alertdialog')).not.toBeInTheDocument();
    await waitFor(() => expect(trigger).toHaveFocus());
  });
});

describe('the searchable command menu', () => {
  afterEach(() => localStorage.clear());
  const commands = (onSelect: (what: string) => void): MenuPage => ({
    id: 'all',
    title: 'Commands',
    sections: [
      { id: 'file', title: 'File', collapsible: true, defaultOpen: true, items: [{ id: 'reload', label: 'Reload from disk', onSelect: () => onSelect('reload') }] },
      {
        id: 'display',
        title: 'Display',
        collapsible: true,
        items: [
          { id: 'width', label: 'Column width', keywords: ['size'], page: { id: 'w', title: 'Column width', sections: [{ id: 'p', items: [{ id: 'wide', label: 'Wide', onSelect: () => onSelect('wide') }] }] } },
        ],
      },
    ],
  });
  const show = (onSelect = vi.fn()) =>
    render(<Menu page={commands(onSelect)} anchor={{ kind: 'point', x: 10, y: 10 }} onClose={() => undefined} search={{ label: 'Search commands', emptyText: 'No matching commands' }} sectionStateKey="test.sections" />);

  it('finds entries of sub-pages by their parent’s label, and every word must occur', async () => {
    const onSelect = vi.fn();
    show(onSelect);
    const field = await screen.findByRole('searchbox', { name: 'Search commands' });
    fireEvent.change(field, { target: { value: 'column wide' } });
    expect(screen.getByRole('menuitem', { name: 'Wide' })).toBeInTheDocument();
    fireEvent.change(field, { target: { value: 'display size' } });
    expect(screen.getByRole('menuitem', { name: /Column width/ })).toBeInTheDocument();
    fireEvent.change(field, { target: { value: 'reload nothing' } });
    expect(screen.getByText('No matching commands')).toBeInTheDocument();
    fireEvent.change(field, { target: { value: 'RELOAD' } });
    fireEvent.keyDown(field, { key: 'ArrowDown' });
    expect(document.activeElement).toBe(screen.getByRole('menuitem', { name: 'Reload from disk' }));
  });

  it('opens and closes sections and remembers it', async () => {
    const view = show();
    await screen.findByRole('searchbox');
    // Display is closed by default, File open.
    expect(screen.queryByRole('menuitem', { name: /Column width/ })).not.toBeInTheDocument();
    fireEvent.click(screen.getByRole('button', { name: /Display/ }));
    fireEvent.click(screen.getByRole('button', { name: /File/ }));
    expect(screen.getByRole('menuitem', { name: /Column width/ })).toBeInTheDocument();
    expect(screen.queryByRole('menuitem', { name: 'Reload from disk' })).not.toBeInTheDocument();
    expect(JSON.parse(localStorage.getItem('test.sections')!)).toEqual({ sections: { display: true, file: false } });
    view.unmount();
    show();
    await screen.findByRole('searchbox');
    expect(screen.queryByRole('menuitem', { name: 'Reload from disk' })).not.toBeInTheDocument();
  });
});
