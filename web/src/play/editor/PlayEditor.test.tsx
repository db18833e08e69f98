import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { initTranslations } from '../../i18n';
import { installFakeBridge, type FakeBridge } from '../../test/fakeBridge';
import { node, say } from '../../test/playNodes';
import type { PlayRequestAnswer } from '../comments/commentUpdate';
import type { AuthoredNode } from './authoring';
import type { CardUpdateRequest } from './cardUpdate';
import { PlayEditor, type PlayEditorProps } from './PlayEditor';
import { WORD_WRAP_KEY } from './wordWrap';

initTranslations('en');

const PATH = '/docs/novel.md';
const SOURCE = 'Rain on the quay\nShe waits\n::#story';
const authored = (extra: Partial<AuthoredNode> = {}): AuthoredNode => ({
  ...node('a', { content: [say('Rain on the quay'), say('She waits')] }),
  source: { columnName: 'Act', cardId: 'card-a', cardIndex: 0, documentPath: PATH },
  authoring: { source: SOURCE, title: 'Rain on the quay', contentRanges: [{ start: 0, end: 16 }, { start: 17, end: 26 }] },
  ...extra,
});
const translated = authored({
  authoring: {
    source: SOURCE,
    title: 'Rain on the quay',
    contentRanges: [null, null],
    translation: { language: 'de', text: 'Regen am Kai\nSie wartet', contentRanges: [{ start: 0, end: 12 }, null], choices: [{ key: 'go', source: 'Go', text: 'Gehen' }] },
  },
});

let bridge: FakeBridge;
let saves: CardUpdateRequest[];
let answers: PlayRequestAnswer[];

beforeEach(() => {
  bridge = installFakeBridge();
  saves = [];
  answers = [];
  localStorage.clear();
});
afterEach(() => {
  cleanup();
  bridge.restore();
});

function mount(extra: Partial<PlayEditorProps> = {}) {
  const props: PlayEditorProps = {
    node: authored(), lineIndex: null, boardName: 'Plot', documentPath: PATH, editable: true, language: null,
    onSave: vi.fn(async (request: CardUpdateRequest) => {
      saves.push(request);
      return answers.shift() ?? { requestId: request.requestId, ok: true };
    }),
    onClose: vi.fn(),
    ...extra,
  };
  const view = render(<PlayEditor {...props} />);
  return { props, ...view, update: (next: Partial<PlayEditorProps>) => view.rerender(<PlayEditor {...props} {...next} />) };
}

const text = () => screen.getByRole('textbox', { name: 'Card text' }) as HTMLTextAreaElement;
const type = (value: string) => fireEvent.change(text(), { target: { value } });
const click = async (name: string | RegExp) => {
  await act(async () => fireEvent.click(screen.getByRole('button', { name })));
};

describe('PlayEditor', () => {
  it('opens on the raw source with the targeted line selected and named', () => {
    mount({ lineIndex: 1 });
    expect(screen.getByRole('dialog', { name: 'Rain on the quay' })).toHaveAccessibleDescription('Plot / Act · Raw card source · Source line 2');
    expect(text().value).toBe(SOURCE);
    expect(SOURCE.slice(text().selectionStart, text().selectionEnd)).toBe('She waits');
    expect(document.querySelector('[data-targeted]')).toHaveTextContent('2');
  });

  it('closes without a request when nothing changed', async () => {
    const view = mount();
    await click('Save & Continue');
    expect(saves).toEqual([]);
    expect(view.props.onClose).toHaveBeenCalled();
  });

  it('keeps the draft and shows the answer when the card changed elsewhere', async () => {
    const conflict = 'This card changed elsewhere. Your draft has been kept. Copy your changes, reopen the current card, and merge them before saving.';
    answers.push({ requestId: 'x', ok: false, message: conflict });
    const view = mount();
    type('Rain on the pier\n::#story');
    await act(async () => fireEvent.keyDown(text(), { key: 's', ctrlKey: true }));
    expect(saves).toEqual([expect.objectContaining({ cardId: 'card-a', documentPath: PATH, baseSource: SOURCE, source: 'Rain on the pier\n::#story', language: null })]);
    expect(screen.getByRole('alert')).toHaveTextContent(conflict);
    expect(text().value).toBe('Rain on the pier\n::#story');
    expect(view.props.onClose).not.toHaveBeenCalled();
    // without a message the save text stands in
    answers.push({ requestId: 'x', ok: false });
    await click('Save & Continue');
    expect(screen.getByRole('alert')).toHaveTextContent('Could not save the card. Your draft has been kept.');
  });

  it('keeps every language’s draft and stays open while another language is unsaved', async () => {
    const onChangeLanguage = vi.fn(async () => ({ requestId: 'l', ok: true }));
    const view = mount({ languages: { source: 'en', targets: ['de'] }, onChangeLanguage });
    expect(screen.getByRole('option', { name: 'Source (en)' })).toBeInTheDocument();
    expect(screen.getByRole('option', { name: 'Deutsch (de)' })).toBeInTheDocument();
    type('Rain, edited');
    view.update({ node: translated });
    await act(async () => fireEvent.change(screen.getByRole('combobox'), { target: { value: 'de' } }));
    expect(onChangeLanguage).toHaveBeenCalledWith('de');
    expect(text().value).toBe('Regen am Kai\nSie wartet');
    expect(screen.getByText('Saves this language’s translation JSON.')).toBeInTheDocument();
    type('Regen, bearbeitet');
    fireEvent.change(screen.getByRole('textbox', { name: 'Go' }), { target: { value: 'Los' } });
    await click('Save this language');
    expect(saves).toEqual([expect.objectContaining({
      language: 'de', baseSource: 'Regen am Kai\nSie wartet', source: 'Regen, bearbeitet', baseOriginalSource: SOURCE,
      choices: [{ key: 'go', base: 'Gehen', text: 'Los' }],
    })]);
    expect(view.props.onClose).not.toHaveBeenCalled();
    await act(async () => fireEvent.change(screen.getByRole('combobox'), { target: { value: '' } }));
    expect(text().value).toBe('Rain, edited');
    await click('Save & Continue');
    expect(saves[1]).toEqual(expect.objectContaining({ language: null, source: 'Rain, edited' }));
    expect(view.props.onClose).toHaveBeenCalled();
  });

  it('asks before closing with unsaved changes, from Escape and from the window', async () => {
    const view = mount();
    type('changed');
    fireEvent.keyDown(text(), { key: 'Escape' });
    expect(screen.getByRole('alertdialog', { name: 'Discard your unsaved changes?' })).toBeInTheDocument();
    await click('Keep editing');
    expect(view.props.onClose).not.toHaveBeenCalled();
    await act(async () => bridge.emitEvent('play:request-editor-close', null));
    await click('Discard changes');
    expect(view.props.onClose).toHaveBeenCalled();
  });

  it.each([
    ['no authoring data', { node: authored({ authoring: undefined }) }, 'Source is unavailable in this saved Play Mode session. Reopen Play Mode from the document.'],
    ['another document', { node: authored({ source: { columnName: 'Act', cardId: 'card-a', cardIndex: 0, documentPath: '/docs/part.md' } }) }, 'Cards in included documents are read-only. Edit the original document to change this card.'],
    ['a language without translation', { language: 'fr' }, 'This translation is unavailable. Create or update its JSON in Settings → Story Translation, then reopen the editor.'],
    ['a read-only document', { editable: false }, 'This document is read-only.'],
  ])('explains %s and offers only Close', (_what, extra, notice) => {
    mount(extra);
    expect(screen.getByRole('note')).toHaveTextContent(notice);
    expect(screen.getByRole('button', { name: 'Close' })).toBeInTheDocument();
    expect(screen.queryByRole('button', { name: 'Save & Continue' })).toBeNull();
  });

  it('toggles line comments with Ctrl+/ and warns of an unclosed block comment', () => {
    mount();
    text().setSelectionRange(0, 3);
    fireEvent.keyDown(text(), { key: '/', ctrlKey: true });
    expect(text().value).toBe('// Rain on the quay\nShe waits\n::#story');
    type('Rain /* open');
    expect(screen.getByRole('alert')).toHaveTextContent('Unclosed block comment. Add */ to end it.');
  });

  it('keeps word wrap as a preference of every window', async () => {
    mount();
    const wrap = screen.getByRole('checkbox', { name: 'Word wrap' });
    expect(wrap).toBeChecked();
    fireEvent.click(wrap);
    expect(localStorage.getItem(WORD_WRAP_KEY)).toBe('false');
    expect(text()).toHaveAttribute('wrap', 'off');
    localStorage.setItem(WORD_WRAP_KEY, 'true');
    await act(async () => window.dispatchEvent(new StorageEvent('storage', { key: WORD_WRAP_KEY })));
    expect(screen.getByRole('checkbox', { name: 'Word wrap' })).toBeChecked();
  });
});
