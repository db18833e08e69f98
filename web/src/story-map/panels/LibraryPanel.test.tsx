import { fireEvent, render, screen, within } from '@testing-library/react';
import { beforeAll, describe, expect, it, vi } from 'vitest';
import { initTranslations } from '../../i18n';
import { board, card, column, stateOf } from '../commands/testState';
import { LibraryPanel } from './LibraryPanel';
import { analysisOf, testMap } from './testMap';

beforeAll(() => {
  initTranslations('en');
});

function story() {
  return stateOf([
    board('b1', 'Tale', [
      column('c1', 'Act', [card('A', 'Alpha', ['story', 'story/start'])]),
      column('r1', 'Reference', [card('R', 'Cast', ['vn/character/ava/Ava', 'vn/var/gold/5', 'vn/asset/bg/forest/forest.png'])]),
    ], { referenceColumnName: 'Reference' } as never),
  ]);
}

function renderLibrary(onImportAudio?: () => Promise<string | null>) {
  const map = testMap(story());
  const onSelectCards = vi.fn();
  render(
    <map.Live
      view={(now, analysis) => (
        <LibraryPanel
          doc={analysis.doc}
          boards={now.boards}
          namespace="vn"
          activeBoardId="b1"
          readOnly={false}
          run={map.run}
          onSelectCards={onSelectCards}
          onImportAudio={onImportAudio}
          onClose={vi.fn()}
        />
      )}
    />,
  );
  return { map, onSelectCards };
}

describe('the Library', () => {
  it('lists the definitions by kind and shows their source card', () => {
    const { onSelectCards } = renderLibrary();
    const variable = document.querySelector('[data-library-entry="var:gold"]') as HTMLElement;
    expect(variable.textContent).toContain('5');
    fireEvent.click(within(variable).getByRole('button', { name: 'Show source card' }));
    expect(onSelectCards).toHaveBeenCalledWith(['R']);
    expect(document.querySelector('[data-library-entry="character:ava"]')).not.toBeNull();
    expect(document.querySelector('[data-library-entry="bg:forest"]')).not.toBeNull();
    fireEvent.change(screen.getByRole('searchbox', { name: 'Find a character, image, sound or variable…' }), { target: { value: 'fore' } });
    expect(document.querySelector('[data-library-entry="var:gold"]')).toBeNull();
    expect(document.querySelector('[data-library-entry="bg:forest"]')).not.toBeNull();
  });

  it('adds a variable to the reference column, and refuses a name already declared keeping the form', () => {
    const { map } = renderLibrary();
    const form = screen.getByRole('group', { name: 'Add variable' });
    fireEvent.change(within(form).getByRole('textbox', { name: 'Name' }), { target: { value: 'Has Key' } });
    fireEvent.change(within(form).getByRole('combobox', { name: 'Value type' }), { target: { value: 'boolean' } });
    fireEvent.change(within(form).getByRole('textbox', { name: 'Initial value' }), { target: { value: 'true' } });
    fireEvent.click(within(form).getByRole('button', { name: 'Add' }));
    expect(analysisOf(map.current()).doc.variables.has_key?.init).toBe(true);
    expect(map.notify).not.toHaveBeenCalled();

    fireEvent.change(within(form).getByRole('textbox', { name: 'Name' }), { target: { value: 'Gold' } });
    fireEvent.change(within(form).getByRole('combobox', { name: 'Value type' }), { target: { value: 'number' } });
    fireEvent.change(within(form).getByRole('textbox', { name: 'Initial value' }), { target: { value: '1' } });
    fireEvent.click(within(form).getByRole('button', { name: 'Add' }));
    expect(map.notify).toHaveBeenCalledWith(expect.stringContaining('A definition with this name already exists.'));
    expect(screen.getByRole('alert').textContent).toBe('Could not add this entry. Your form is retained; see the message above.');
    expect((within(form).getByRole('textbox', { name: 'Name' }) as HTMLInputElement).value).toBe('Gold');
  });

  it('refuses a number value that is not finite before asking the document', () => {
    const { map } = renderLibrary();
    const before = map.current();
    const form = screen.getByRole('group', { name: 'Add variable' });
    fireEvent.change(within(form).getByRole('textbox', { name: 'Name' }), { target: { value: 'Depth' } });
    fireEvent.change(within(form).getByRole('textbox', { name: 'Initial value' }), { target: { value: 'deep' } });
    fireEvent.click(within(form).getByRole('button', { name: 'Add' }));
    expect(screen.getByRole('alert').textContent).toBe('Enter a finite number.');
    expect(map.current()).toBe(before);
  });

  it('edits a definition through its tag', () => {
    const { map } = renderLibrary();
    const variable = document.querySelector('[data-library-entry="var:gold"]') as HTMLElement;
    fireEvent.click(within(variable).getByRole('button', { name: 'Edit definition' }));
    fireEvent.change(within(variable).getByRole('textbox', { name: 'Edit definition' }), { target: { value: 'vn/var/gold/10' } });
    fireEvent.click(within(variable).getByRole('button', { name: 'Save' }));
    expect(analysisOf(map.current()).doc.variables.gold?.init).toBe(10);
  });

  it.each([
    ['an audio file', 'rain.ogg', null],
    ['a file that is no audio', 'notes.txt', 'Could not add this entry. Your form is retained; see the message above.'],
  ])('imports %s into the Library', async (_, file, alert) => {
    const { map } = renderLibrary(() => Promise.resolve(file));
    fireEvent.click(screen.getByRole('button', { name: 'Import audio' }));
    if (alert) {
      expect((await screen.findByRole('alert')).textContent).toBe(alert);
      expect(map.current().boards.flatMap((b) => b.columns.flatMap((c) => c.items)).some((c) => c.text.includes(file))).toBe(false);
    } else {
      expect(await screen.findByText(file)).toBeTruthy();
      expect(document.querySelector(`[data-library-entry="audio:${file}"]`)).not.toBeNull();
      expect(map.current().boards.flatMap((b) => b.columns.flatMap((c) => c.items)).some((c) => c.text === `![[${file}]]`)).toBe(true);
    }
  });
});
