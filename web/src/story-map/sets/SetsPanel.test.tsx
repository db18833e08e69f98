import { fireEvent, render, screen } from '@testing-library/react';
import { beforeAll, describe, expect, it, vi } from 'vitest';
import { initTranslations } from '../../i18n';
import type { SavedSelection } from '../model/types';
import { playControls } from '../../play/window/playControls';
import { SetsPanel, type SetsPanelProps } from './SetsPanel';
import { readingCards } from './setTree';

beforeAll(() => {
  initTranslations('en');
});

const titles: Record<string, string> = { A: 'Opening', B: 'Storm', C: 'Ending' };

function renderPanel(sets: SavedSelection[], extra: Partial<SetsPanelProps> = {}) {
  const onChange = vi.fn();
  const onNotice = vi.fn();
  const onRead = vi.fn();
  render(
    <SetsPanel
      sets={sets}
      selectedCards={['B', 'A']}
      titleOf={(id) => titles[id] ?? null}
      blocked={null}
      onChange={onChange}
      onRead={onRead}
      onSelectCards={vi.fn()}
      onNotice={onNotice}
      readingCardsOf={(id) => readingCards(sets, [id])}
      {...extra}
    />,
  );
  return { onChange, onNotice, onRead };
}

const acts: SavedSelection[] = [
  { id: 'p', name: 'Act one', cardIds: ['A', 'Z'], entries: [{ kind: 'card', id: 'A' }, { kind: 'card', id: 'Z' }, { kind: 'set', id: 'q' }] },
  { id: 'q', name: 'Climax', cardIds: ['C'], entries: [{ kind: 'card', id: 'C', hidden: true }] },
];

describe('the Sets panel', () => {
  it('saves the current selection as a set in selection order', () => {
    const { onChange } = renderPanel([]);
    fireEvent.click(screen.getByRole('button', { name: 'Save current selection…' }));
    fireEvent.change(screen.getByRole('textbox', { name: 'Set name' }), { target: { value: 'Reading' } });
    fireEvent.click(screen.getByRole('button', { name: 'Create' }));
    const [sets] = onChange.mock.calls[0]!;
    expect(sets).toMatchObject([{ name: 'Reading', cardIds: ['B', 'A'] }]);
  });

  it('refuses a name its level already has, and says why', () => {
    const { onChange, onNotice } = renderPanel(acts);
    fireEvent.click(screen.getByRole('button', { name: 'Save current selection…' }));
    fireEvent.change(screen.getByRole('textbox', { name: 'Set name' }), { target: { value: ' act ONE ' } });
    fireEvent.click(screen.getByRole('button', { name: 'Create' }));
    expect(onChange).not.toHaveBeenCalled();
    expect(onNotice).toHaveBeenCalledWith('A set with this name already exists at this level.');
  });

  it('shows counts, missing cards, and the child set once expanded', () => {
    renderPanel(acts);
    expect(screen.getAllByRole('treeitem')).toHaveLength(1);
    fireEvent.click(screen.getAllByRole('button', { name: 'Expand' })[0]!);
    const rows = screen.getAllByRole('treeitem').map((r) => r.textContent);
    expect(rows[0]).toContain('1 / 3');
    expect(rows.some((r) => r?.includes('Missing card'))).toBe(true);
    expect(rows.some((r) => r?.includes('Climax'))).toBe(true);
  });

  it('a search keeps what matches and its ancestors', () => {
    renderPanel(acts);
    fireEvent.change(screen.getByRole('searchbox', { name: 'Find a set or card' }), { target: { value: 'ending' } });
    const rows = screen.getAllByRole('treeitem').map((r) => r.textContent ?? '');
    expect(rows).toHaveLength(3);
    expect(rows[2]).toContain('Ending');
  });

  it('Enter on a set reads it; a blocked edit only tells why', () => {
    const { onRead, onChange, onNotice } = renderPanel(acts, { blocked: 'Finish editing the card before changing sets.' });
    fireEvent.keyDown(screen.getAllByRole('treeitem')[0]!, { key: 'Enter' });
    expect(onRead).toHaveBeenCalledWith('p');
    fireEvent.click(screen.getByRole('button', { name: 'Save current selection…' }));
    fireEvent.change(screen.getByRole('textbox', { name: 'Set name' }), { target: { value: 'New' } });
    fireEvent.click(screen.getByRole('button', { name: 'Create' }));
    expect(onChange).not.toHaveBeenCalled();
    expect(onNotice).toHaveBeenCalledWith('Finish editing the card before changing sets.');
  });

  it('plays from a card of a set through its menu', async () => {
    const playFromCard = vi.fn();
    playControls.install({ toggle: vi.fn(), switchMode: vi.fn(), playFromCard });
    try {
      renderPanel(acts);
      fireEvent.click(screen.getAllByRole('button', { name: 'Expand' })[0]!);
      fireEvent.contextMenu(screen.getAllByRole('treeitem').find((row) => row.textContent?.includes('Opening'))!);
      fireEvent.click(await screen.findByRole('menuitem', { name: 'Play from this card' }));
      expect(playFromCard).toHaveBeenCalledWith('A');
    } finally {
      playControls.install(null);
    }
  });
});
