import { fireEvent, render, screen, within } from '@testing-library/react';
import { beforeAll, describe, expect, it, vi } from 'vitest';
import { initTranslations } from '../../i18n';
import { board, card, column, stateOf } from '../commands/testState';
import { LibraryPanel, type LibraryPanelProps } from './LibraryPanel';
import { STORY_MESSAGES } from '../commands';
import { analysisOf, testMap } from './testMap';

beforeAll(() => {
  initTranslations('en');
});

function story(sceneText = 'Alpha') {
  return stateOf([
    board('b1', 'Tale', [
      column('c1', 'Act', [card('A', sceneText, ['story', 'story/start'])]),
      column('r1', 'Reference', [card('R', 'Cast', ['vn/character/ava/Ava', 'vn/var/gold/5', 'vn/asset/bg/forest/forest.png'])]),
    ], { referenceColumnName: 'Reference' } as never),
  ]);
}

function renderLibrary(onImportAudio?: () => Promise<string | null>, extra: Partial<LibraryPanelProps> = {}, state = story()) {
  const map = testMap(state);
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
          {...extra}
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

  const allCards = (map: ReturnType<typeof testMap>) => map.current().boards.flatMap((b) => b.columns.flatMap((c) => c.items));

  it('adds a background with an imported image, and lists it', async () => {
    const onImportImage = vi.fn(() => Promise.resolve('dark-wood-20260101-120000-ab.png'));
    const { map } = renderLibrary(undefined, { onImportImage });
    const form = screen.getByRole('group', { name: 'Add background' });
    fireEvent.change(within(form).getByRole('textbox', { name: 'Name' }), { target: { value: 'Dark Wood!' } });
    fireEvent.click(within(form).getByRole('button', { name: 'Choose image…' }));
    expect(await within(form).findByText('dark-wood-20260101-120000-ab.png')).toBeTruthy();
    fireEvent.click(within(form).getByRole('button', { name: 'Add' }));
    expect(map.notify).not.toHaveBeenCalled();
    const added = allCards(map).at(-1)!;
    expect(added).toMatchObject({ text: 'Dark Wood!', tags: ['vn/asset/bg/dark_wood/"dark-wood-20260101-120000-ab.png"'] });
    const b1 = map.current().boards[0]!;
    expect(b1.columns.find((c) => c.name === b1.settings.refColumnName)!.items.at(-1)).toBe(added);
    expect(document.querySelector('[data-library-entry="bg:dark_wood"]')!.textContent).toContain('dark-wood-20260101-120000-ab.png');
    expect((within(form).getByRole('textbox', { name: 'Name' }) as HTMLInputElement).value).toBe('');
  });

  it('adds an expression image of a character', async () => {
    const { map } = renderLibrary(undefined, { onImportImage: () => Promise.resolve('ava-smile.png') });
    const form = screen.getByRole('group', { name: 'Add expression image' });
    fireEvent.change(within(form).getByRole('combobox', { name: 'Character' }), { target: { value: 'ava' } });
    fireEvent.change(within(form).getByRole('textbox', { name: 'Name' }), { target: { value: 'Smile' } });
    fireEvent.click(within(form).getByRole('button', { name: 'Choose image…' }));
    await within(form).findByText('ava-smile.png');
    fireEvent.click(within(form).getByRole('button', { name: 'Add' }));
    expect(map.notify).not.toHaveBeenCalled();
    expect(allCards(map).at(-1)).toMatchObject({ text: 'Ava: Smile', tags: ['vn/asset/sprite/ava/smile/"ava-smile.png"'] });
    expect(document.querySelector('[data-library-entry="sprite:ava:smile"]')).not.toBeNull();
  });

  it('asks for an image before declaring one', () => {
    const { map } = renderLibrary(undefined, { onImportImage: () => Promise.resolve(null) });
    const before = map.current();
    const form = screen.getByRole('group', { name: 'Add background' });
    fireEvent.change(within(form).getByRole('textbox', { name: 'Name' }), { target: { value: 'Cave' } });
    fireEvent.click(within(form).getByRole('button', { name: 'Add' }));
    expect(within(form).getByRole('alert').textContent).toBe('Choose an image file.');
    expect(map.current()).toBe(before);
  });

  it('warns of a background name already declared, and keeps the form when the document refuses it', async () => {
    const { map } = renderLibrary(undefined, { onImportImage: () => Promise.resolve('other.png') });
    const before = map.current();
    const form = screen.getByRole('group', { name: 'Add background' });
    fireEvent.change(within(form).getByRole('textbox', { name: 'Name' }), { target: { value: 'Forest' } });
    expect(within(form).getByText('A definition with this name already exists.')).toBeTruthy();
    fireEvent.click(within(form).getByRole('button', { name: 'Choose image…' }));
    await within(form).findByText('other.png');
    fireEvent.click(within(form).getByRole('button', { name: 'Add' }));
    expect(map.notify).toHaveBeenCalledWith(STORY_MESSAGES.definitionExists);
    expect(within(form).getByRole('alert').textContent).toBe('Could not add this entry. Your form is retained; see the message above.');
    expect((within(form).getByRole('textbox', { name: 'Name' }) as HTMLInputElement).value).toBe('Forest');
    expect(within(form).getByText('other.png')).toBeTruthy();
    expect(map.current()).toBe(before);
  });

  it('declares the images of the board known only from their file names', () => {
    const { map } = renderLibrary(undefined, {}, story('Alpha\n\n![[bg_cave.png]]\n\n![[char_ava_sad.png]]'));
    fireEvent.click(screen.getByRole('button', { name: 'Add assets to board' }));
    expect(map.notify).not.toHaveBeenCalled();
    expect(allCards(map).at(-1)).toMatchObject({ text: 'Board assets', tags: ['vn/asset/bg/bg_cave/"bg_cave.png"', 'vn/asset/sprite/ava/sad/"char_ava_sad.png"'] });
    const button = screen.getByRole('button', { name: 'Add assets to board' }) as HTMLButtonElement;
    expect(button.disabled).toBe(true);
    expect(button.title).toBe('Every image of this board has a declaration.');
  });

  it('keeps the definitions of an included document’s board read-only', () => {
    renderLibrary(() => Promise.resolve('rain.ogg'), { boardIncluded: true, onImportImage: () => Promise.resolve('x.png') });
    expect(screen.getByText('Open the owning document to edit these assets.')).toBeTruthy();
    for (const name of ['Add variable', 'Add background', 'Add expression image']) expect((screen.getByRole('group', { name }) as HTMLFieldSetElement).disabled).toBe(true);
    expect((screen.getByRole('button', { name: 'Import audio' }) as HTMLButtonElement).disabled).toBe(true);
  });
});
