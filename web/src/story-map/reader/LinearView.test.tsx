import { act, fireEvent, render, screen } from '@testing-library/react';
import { useState } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { createDefaultDocumentSettings, parseBoardDocument } from '../../document';
import { initTranslations } from '../../i18n';
import { analyzeNarrative } from '../../story/narrative';
import type { NarrativeAnalysis } from '../../story/playDocument';
import { board, card, card as storyCard, column } from '../../story/testBoards';
import { go, node, playDoc } from '../../test/playNodes';
import type { CardDisplayOverrides } from '../model/preferences';
import { LinearView, type LinearViewProps } from './LinearView';
import { createStoryPath, StoryPathContext } from './storyPathStore';

initTranslations('en');

const doc = parseBoardDocument('# Novel\n\n## One\n\n* Storm\n\n  The **rain** falls on the roof.\n* Calm\n\n## Two\n\n* Morning\n* Evening\n');
const [storm, , morning, evening] = doc.boards[0]!.columns.flatMap((c) => c.items);

function Harness(props: Partial<LinearViewProps> & { onEdit?: LinearViewProps['onEdit'] }) {
  const [selection, setSelection] = useState<string[]>([]);
  return (
    <div data-reader-scroll="" data-testid="scroller">
      <LinearView
        boards={doc.boards}
        settings={doc.settings}
        selection={selection}
        exact={false}
        setCards={null}
        analysis={null}
        counts={{ words: true, chars: false, readingTime: false }}
        headers={false}
        separators={false}
        onSelectCard={(id) => setSelection([id])}
        onEdit={props.onEdit ?? vi.fn()}
        onExport={vi.fn()}
        {...props}
      />
    </div>
  );
}

function passage(id: string): HTMLElement {
  return document.querySelector<HTMLElement>(`[data-passage="${id}"]`)!;
}

function textNodeWith(root: Element, text: string): Text {
  const walker = document.createTreeWalker(root, NodeFilter.SHOW_TEXT);
  for (let node = walker.nextNode(); node; node = walker.nextNode()) if (node.textContent?.includes(text)) return node as Text;
  throw new Error(`no text node holds ${text}`);
}

afterEach(() => {
  vi.restoreAllMocks();
  delete (document as { caretRangeFromPoint?: unknown }).caretRangeFromPoint;
});

describe('LinearView', () => {
  it('opens the source editor at the clicked character and saves with Enter', () => {
    const onEdit = vi.fn();
    render(<Harness onEdit={onEdit} />);
    const node = textNodeWith(passage(storm!.id), 'rain');
    (document as { caretRangeFromPoint?: unknown }).caretRangeFromPoint = () => {
      const range = document.createRange();
      range.setStart(node, 2);
      return range;
    };
    fireEvent.doubleClick(passage(storm!.id));
    const editor = screen.getByRole<HTMLTextAreaElement>('textbox', { name: 'Edit card' });
    expect(editor.value).toBe(storm!.text);
    expect(editor.selectionStart).toBe(storm!.text.indexOf('rain') + 2);
    fireEvent.change(editor, { target: { value: `${storm!.text} Still.` } });
    fireEvent.keyDown(editor, { key: 'Enter' });
    expect(onEdit).toHaveBeenCalledWith(storm!.id, `${storm!.text} Still.`);
    expect(screen.queryByRole('textbox', { name: 'Edit card' })).toBeNull();
  });

  it('keeps the edited line at its height when the editor closes', () => {
    vi.spyOn(Element.prototype, 'getBoundingClientRect').mockImplementation(function (this: Element) {
      const top = this.tagName === 'TEXTAREA' ? 300 : this.hasAttribute('data-card-source-start') ? 150 : this.classList.contains('story-map-passage-text') ? 100 : 0;
      return { top, bottom: top, left: 0, right: 0, width: 0, height: 0, x: 0, y: 0, toJSON: () => ({}) } as DOMRect;
    });
    render(<Harness />);
    const scroller = screen.getByTestId('scroller');
    const node = textNodeWith(passage(storm!.id), 'rain');
    (document as { caretRangeFromPoint?: unknown }).caretRangeFromPoint = () => {
      const range = document.createRange();
      range.setStart(node, 0);
      return range;
    };
    fireEvent.doubleClick(passage(storm!.id));
    scroller.scrollTop = 500;
    const editor = screen.getByRole<HTMLTextAreaElement>('textbox', { name: 'Edit card' });
    const line = storm!.text.slice(0, editor.selectionStart).split('\n').length - 1;
    fireEvent.keyDown(editor, { key: 'Escape' });
    // In the editor the line stood at 300 + its line × 20; drawn again it stands at 150.
    expect(scroller.scrollTop).toBe(500 + 150 - (300 + line * 20));
    expect(line).toBeGreaterThan(0);
  });

  it('keeps a clicked passage at its height when the sequence changes under it', () => {
    // Passages stand 200 apart from 100 down, in the order they are shown.
    vi.spyOn(Element.prototype, 'getBoundingClientRect').mockImplementation(function (this: Element) {
      const at = this.hasAttribute('data-passage') ? [...this.parentElement!.children].indexOf(this) : -1;
      const top = at < 0 ? 0 : 100 + at * 200;
      return { top, bottom: top, left: 0, right: 0, width: 0, height: 0, x: 0, y: 0, toJSON: () => ({}) } as DOMRect;
    });
    render(<Harness />);
    const scroller = screen.getByTestId('scroller');
    scroller.scrollTop = 600;
    // Selecting the third card makes the view read its column, where it comes first.
    fireEvent.click(passage(morning!.id));
    expect([...document.querySelectorAll('[data-passage]')].map((p) => p.getAttribute('data-passage'))).toEqual([morning!.id, evening!.id]);
    expect(scroller.scrollTop).toBe(600 - 400);
  });

  it('does not select the card when the click selected text or hit a link', () => {
    const onSelectCard = vi.fn();
    const linked = parseBoardDocument('# B\n\n## One\n\n* See [the map](https://example.org) here\n');
    render(<Harness boards={linked.boards} settings={linked.settings} onSelectCard={onSelectCard} />);
    const id = linked.boards[0]!.columns[0]!.items[0]!.id;
    fireEvent.click(passage(id).querySelector('a')!);
    vi.spyOn(document, 'getSelection').mockReturnValue({ isCollapsed: false, anchorNode: textNodeWith(passage(id), 'here') } as unknown as Selection);
    fireEvent.click(passage(id));
    expect(onSelectCard).not.toHaveBeenCalled();
    vi.mocked(document.getSelection).mockReturnValue({ isCollapsed: true, anchorNode: null } as unknown as Selection);
    fireEvent.click(passage(id));
    expect(onSelectCard).toHaveBeenCalledWith(id);
  });

  it.each<[string, CardDisplayOverrides, string, string | null, string | null]>([
    ['draws diagrams as badges', { mermaidDisplay: 'badge' }, 'markdown', 'Mermaid', 'graph TD'],
    ['leaves diagrams out', { mermaidDisplay: 'off' }, 'markdown', null, 'Mermaid'],
    ['shows the source in raw mode', { rawMode: true }, 'raw', '```mermaid', null],
  ])('%s under the reader display options', (_name, readerDisplay, syntax, shown, absent) => {
    const withDiagram = parseBoardDocument('# B\n\n## One\n\n* Plan\n\n  ```mermaid\n  graph TD\n  ```\n');
    render(<Harness boards={withDiagram.boards} settings={withDiagram.settings} readerDisplay={readerDisplay} />);
    const body = document.querySelector<HTMLElement>('.story-map-passage-text')!;
    expect(body.dataset.passageSyntax).toBe(syntax);
    if (shown) expect(body.textContent).toContain(shown);
    if (absent) expect(body.textContent).not.toContain(absent);
  });

  it('blurs a leitner answer until its selected card reveals it', () => {
    const quiz = parseBoardDocument('# B\n\n## One\n\n* Capital of France?\n\n  Paris\n* Next\n');
    const card = { ...quiz.boards[0]!.columns[0]!.items[0]!, blur: 'leitner' as const };
    const boards = [{ ...quiz.boards[0]!, columns: [{ ...quiz.boards[0]!.columns[0]!, items: [card, quiz.boards[0]!.columns[0]!.items[1]!] }] }];
    render(<Harness boards={boards} settings={quiz.settings} />);
    const answer = () => passage(card.id).querySelector<HTMLElement>('[data-leitner-answer]')!;
    expect(answer().dataset.blurred).toBe('true');
    expect(answer().textContent).toContain('Paris');
    expect(passage(card.id).textContent).toContain('Capital of France?');
    expect(screen.queryByRole('button', { name: 'Reveal answer' })).toBeNull();
    fireEvent.click(passage(card.id));
    fireEvent.click(screen.getByRole('button', { name: 'Reveal answer' }));
    expect(answer().dataset.blurred).toBeUndefined();
    fireEvent.click(screen.getByRole('button', { name: 'Hide answer' }));
    expect(answer().dataset.blurred).toBe('true');
  });

  it('shares its story path with the map, and follows a branch chosen there', () => {
    const boards = [
      board('b', 'Tale', [
        column('c', 'Act', [
          storyCard('gate', 'Gate', ['story', 'story/start', 'id/gate']),
          storyCard('fork', 'Fork', ['story', 'id/fork', 'from/gate', 'type/choice', 'choice/l/left/Go left', 'choice/r/right/Go right']),
          storyCard('left', 'Left', ['story', 'id/left', 'type/ending']),
          storyCard('right', 'Right', ['story', 'id/right', 'type/ending']),
        ]),
      ]),
    ];
    const settings = createDefaultDocumentSettings();
    const analysis = analyzeNarrative(boards, 0, settings);
    const store = createStoryPath();
    const view = render(
      <StoryPathContext.Provider value={store}>
        <Harness boards={boards} settings={settings} analysis={analysis} />
      </StoryPathContext.Provider>,
    );
    const shownCards = () => [...document.querySelectorAll('[data-passage]')].map((p) => p.getAttribute('data-passage'));
    expect(store.getState().shown).toBeNull();
    fireEvent.change(screen.getByRole('combobox', { name: 'Reading sequence' }), { target: { value: 'path' } });
    expect(store.getState().shown?.path.cardIds).toEqual(['gate', 'fork']);
    expect(store.getState().shown?.doc).toBe(analysis.doc);

    // As a click on the option's edge on the canvas records it.
    act(() => store.getState().choose('fork@0', 'r#1'));
    expect(shownCards()).toEqual(['gate', 'fork', 'right']);
    expect(store.getState().shown?.path.cardIds).toEqual(['gate', 'fork', 'right']);

    fireEvent.click(screen.getByRole('button', { name: 'Restart path' }));
    expect(shownCards()).toEqual(['gate', 'fork']);
    fireEvent.click(screen.getByRole('button', { name: 'Go left' }));
    expect(store.getState().decisions.get('fork@0')).toBe('l#0');
    expect(shownCards()).toEqual(['gate', 'fork', 'left']);

    view.unmount();
    expect(store.getState().shown).toBeNull();
  });

  it.each([
    { name: 'a shown passage', sequence: null },
    { name: 'a passage the chosen sequence leaves out', sequence: 'path' },
  ])('opens the editor of $name when asked, at the end of its text', ({ sequence }) => {
    const { rerender } = render(<Harness selection={[morning!.id]} />);
    if (sequence) fireEvent.change(screen.getByRole('combobox', { name: 'Reading sequence' }), { target: { value: sequence } });
    expect(passage(morning!.id) === null).toBe(sequence !== null);
    rerender(<Harness selection={[morning!.id]} editRequest={{ id: morning!.id, serial: 1 }} />);
    const editor = screen.getByRole<HTMLTextAreaElement>('textbox', { name: 'Edit card' });
    expect(editor.value).toBe(morning!.text);
    expect(editor.selectionStart).toBe(morning!.text.length);
    expect(passage(morning!.id).contains(editor)).toBe(true);
    fireEvent.keyDown(editor, { key: 'Escape' });
    expect(screen.queryByRole('textbox', { name: 'Edit card' })).toBeNull();
    // The same request does not open it again; a new one does.
    rerender(<Harness selection={[morning!.id]} editRequest={{ id: morning!.id, serial: 1 }} />);
    expect(screen.queryByRole('textbox', { name: 'Edit card' })).toBeNull();
    rerender(<Harness selection={[morning!.id]} editRequest={{ id: morning!.id, serial: 2 }} />);
    expect(screen.getByRole('textbox', { name: 'Edit card' })).toBeTruthy();
  });
});

describe('the story path it tells the map', () => {
  const boards = [board('b1', 'Tale', [column('c1', 'Act', [card('card-a', 'Gate'), card('card-b', 'Hall'), card('card-c', 'Tower')])])];
  const analysis = { doc: playDoc([node('a', { choices: [go('b')] }), node('b', { terminal: true }), node('c')], 'a') } as unknown as NarrativeAnalysis;

  it('reports the path cards while it shows the story path, else nothing', () => {
    const store = createStoryPath();
    const pathCards = () => store.getState().shown?.path.cardIds ?? null;
    const { unmount } = render(
      <StoryPathContext.Provider value={store}>
        <Harness boards={boards} analysis={analysis} selection={['card-a']} />
      </StoryPathContext.Provider>,
    );
    expect(pathCards()).toEqual(['card-a', 'card-b']);
    fireEvent.change(screen.getByLabelText('Reading sequence'), { target: { value: 'linear' } });
    expect(pathCards()).toBeNull();
    fireEvent.change(screen.getByLabelText('Reading sequence'), { target: { value: 'path' } });
    expect(pathCards()).toEqual(['card-a', 'card-b']);
    unmount();
    expect(pathCards()).toBeNull();
  });
});
