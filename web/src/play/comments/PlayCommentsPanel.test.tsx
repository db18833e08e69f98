import * as DropdownMenu from '@radix-ui/react-dropdown-menu';
import { act, cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { initTranslations } from '../../i18n';
import type { PlayDocument, PlayNode } from '../../story';
import { go, node, playDoc, say } from '../../test/playNodes';
import type { CommentUpdateRequest, PlayRequestAnswer } from './commentUpdate';
import { GEOMETRY_KEY } from './panelGeometry';
import { PlayCommentsPanel, type PlayCommentsPanelProps } from './PlayCommentsPanel';

initTranslations('en');

const PATH = '/docs/novel.md';
const at = (n: PlayNode, documentPath = PATH): PlayNode => ({ ...n, source: { ...n.source, documentPath, boardName: 'Plot' } });

function story(extra: { a?: Partial<PlayNode>; b?: Partial<PlayNode> } = {}): PlayDocument {
  return playDoc([
    at(node('a', { content: [say('Rain on the quay'), say('She waits')], choices: [go('b')], ...extra.a })),
    at(node('b', { content: [say('The ferry')], ...extra.b })),
  ], 'a');
}

let sent: CommentUpdateRequest[];
let answers: ((answer: PlayRequestAnswer) => void)[];
let onUpdateComment: PlayCommentsPanelProps['onUpdateComment'];

beforeEach(() => {
  sent = [];
  answers = [];
  onUpdateComment = vi.fn((request: CommentUpdateRequest) => {
    sent.push(request);
    return new Promise<PlayRequestAnswer>((resolve) => answers.push(resolve));
  });
  localStorage.clear();
});
afterEach(cleanup);

function mount(doc: PlayDocument, extra: Partial<PlayCommentsPanelProps> = {}) {
  const props: PlayCommentsPanelProps = {
    doc, documentPath: PATH, boardName: 'Plot', node: doc.nodes[0]!, lineIndex: null, editable: true,
    onClose: vi.fn(), onUpdateComment, onPlayFromHere: vi.fn(), onRevealCard: vi.fn(), container: { width: 1200, height: 800 }, ...extra,
  };
  const view = render(<PlayCommentsPanel {...props} />);
  return { props, ...view, update: (next: Partial<PlayCommentsPanelProps>) => view.rerender(<PlayCommentsPanel {...props} {...next} />) };
}

const box = () => screen.getByRole('textbox', { name: 'Comment' });
const type = (text: string) => fireEvent.change(box(), { target: { value: text } });
const answer = async (ok: boolean, message?: string) => {
  await act(async () => answers.shift()!({ requestId: 'x', ok, ...(message ? { message } : {}) }));
};
const asked = () => sent.map(({ cardId, lineIndex, comment }) => ({ cardId, lineIndex, comment }));

describe('PlayCommentsPanel saving', () => {
  it('saves on leaving the text and says so, and a comment of spaces removes it', async () => {
    mount(story({ a: { comment: 'Old note' } }));
    expect(box()).toHaveValue('Old note');
    type('  Tighten the rain  ');
    fireEvent.blur(box());
    expect(screen.getByRole('status')).toHaveTextContent('Saving…');
    await answer(true);
    expect(screen.getByRole('status')).toHaveTextContent('Saved to card');
    type('   ');
    fireEvent.click(screen.getByRole('button', { name: 'Save' }));
    await answer(true);
    expect(asked()).toEqual([
      { cardId: 'card-a', lineIndex: null, comment: 'Tighten the rain' },
      { cardId: 'card-a', lineIndex: null, comment: null },
    ]);
  });

  it('saves the previous beat quietly when the story moves on', async () => {
    const doc = story();
    const view = mount(doc);
    type('Too slow');
    view.update({ node: doc.nodes[1]! });
    await act(async () => undefined);
    expect(asked()).toEqual([{ cardId: 'card-a', lineIndex: null, comment: 'Too slow' }]);
    expect(box()).toHaveValue('');
    expect(screen.getByRole('status')).toHaveTextContent('');
  });

  it('sends two quick saves of the same text once', async () => {
    mount(story());
    type('Once');
    fireEvent.blur(box());
    fireEvent.click(screen.getByRole('button', { name: 'Save' }));
    fireEvent.blur(box());
    await act(async () => undefined);
    expect(sent).toHaveLength(1);
  });

  it('saves the text again after it was changed elsewhere to something else', async () => {
    const view = mount(story());
    type('A');
    fireEvent.blur(box());
    await answer(true);
    view.update({ doc: story({ a: { comment: 'A' } }), node: story({ a: { comment: 'A' } }).nodes[0]! });
    // the document window changes it while the panel has nothing unsaved
    const changed = story({ a: { comment: 'X' } });
    view.update({ doc: changed, node: changed.nodes[0]! });
    expect(box()).toHaveValue('X');
    type('A');
    fireEvent.blur(box());
    expect(asked()).toEqual([
      { cardId: 'card-a', lineIndex: null, comment: 'A' },
      { cardId: 'card-a', lineIndex: null, comment: 'A' },
    ]);
  });

  it('keeps unsaved typing over an outside change, and shows a failed save', async () => {
    const view = mount(story());
    type('Mine');
    const changed = story({ a: { comment: 'Theirs' } });
    view.update({ doc: changed, node: changed.nodes[0]! });
    expect(box()).toHaveValue('Mine');
    fireEvent.click(screen.getByRole('button', { name: 'Save' }));
    await answer(false, 'This document is read-only.');
    expect(screen.getByRole('status')).toHaveTextContent('Could not save');
    expect(screen.getByRole('alert')).toHaveTextContent('This document is read-only.');
    expect(box()).toHaveValue('Mine');
  });

  it('saves what was typed when it closes', () => {
    const view = mount(story());
    type('Last words');
    view.unmount();
    expect(asked()).toEqual([{ cardId: 'card-a', lineIndex: null, comment: 'Last words' }]);
  });
});

describe('PlayCommentsPanel tabs and lists', () => {
  it('follows the player between a line and the beat, and lists the beat’s line comments', async () => {
    const doc = story({ a: { comment: 'Beat note', lineComments: { 1: 'Line two note' } } });
    const view = mount(doc, { lineIndex: 1 });
    expect(screen.getByRole('tab', { name: 'Line' })).toHaveAttribute('aria-selected', 'true');
    expect(box()).toHaveValue('Line two note');
    expect(screen.getByText('Plot › C › She waits · Line 2')).toBeInTheDocument();
    view.update({ lineIndex: null });
    expect(screen.getByRole('tab', { name: 'Beat (2)' })).toHaveAttribute('aria-selected', 'true');
    expect(screen.getByRole('tab', { name: 'Line' })).toBeDisabled();
    expect(box()).toHaveValue('Beat note');
    const lines = screen.getByRole('region', { name: 'Line comments (1)' });
    expect(within(lines).getByText('Line 2 · She waits')).toBeInTheDocument();
    fireEvent.click(within(lines).getByRole('button', { name: 'Remove comment from line 2' }));
    expect(asked()).toEqual([{ cardId: 'card-a', lineIndex: 1, comment: null }]);
    fireEvent.click(within(lines).getByRole('button', { name: 'Edit line' }));
    expect(view.props.onPlayFromHere).toHaveBeenCalledWith('a', 1);
  });

  it('lists every comment in document order and leaves included beats read-only', async () => {
    const doc = playDoc([
      at(node('a', { content: [say('Rain')], comment: 'Beat A', lineComments: { 0: 'Line A1\nsecond\nthird' }, choices: [go('b')] })),
      at(node('b', { content: [say('Ferry')], comment: 'From the part' }), '/docs/part.md'),
    ], 'a');
    mount(doc);
    fireEvent.click(screen.getByRole('tab', { name: 'All comments (3)' }));
    const items = screen.getAllByRole('listitem');
    expect(items.map((i) => i.querySelector('.tm-comment-entry-title')!.textContent)).toEqual(['Rain · Beat', 'Rain · Line 1', 'Ferry · Beat']);
    expect(items[1]!.querySelector('.tm-comment-entry-text')!.textContent).toBe('Line A1\nsecond');
    expect(items[0]).toHaveAttribute('data-current');
    expect(within(items[2]!).queryByRole('button', { name: 'Show card' })).toBeNull();
    expect(within(items[2]!).queryByRole('button', { name: 'Remove comment' })).toBeNull();
    expect(within(items[0]!).getByRole('button', { name: 'Show card' })).toBeInTheDocument();
  });

  it('shows an included beat’s comment as a read-only preview without images or script links', () => {
    const doc = playDoc([at(node('b', { content: [say('Ferry')], comment: 'See ![x](x.png) and [link](javascript:alert(1))' }), '/docs/part.md')], 'b');
    mount(doc);
    expect(screen.getByText('This beat belongs to an included document and is read-only here.')).toBeInTheDocument();
    expect(screen.queryByRole('textbox')).toBeNull();
    const dialog = screen.getByRole('dialog', { name: 'Play Comments' });
    expect(dialog.querySelector('img')).toBeNull();
    expect(dialog.querySelector('a[href^="javascript"]')).toBeNull();
    expect(screen.getByRole('button', { name: 'Save' })).toBeDisabled();
  });
});

describe('PlayCommentsPanel geometry', () => {
  it('floats where it was left, and turns into a bottom sheet below 700 px', () => {
    localStorage.setItem(GEOMETRY_KEY, JSON.stringify({ x: 40, y: 60, width: 320, height: 300 }));
    const view = mount(story());
    const dialog = () => screen.getByRole('dialog', { name: 'Play Comments' });
    expect(dialog()).toHaveAttribute('data-layout', 'floating');
    expect(dialog().style.left).toBe('40px');
    expect(dialog().style.width).toBe('320px');
    view.update({ container: { width: 650, height: 800 } });
    expect(dialog()).toHaveAttribute('data-layout', 'sheet');
    expect(dialog().style.left).toBe('');
  });

  it('follows the window when no container is given', async () => {
    mount(story(), { container: undefined });
    const dialog = () => screen.getByRole('dialog', { name: 'Play Comments' });
    await act(async () => {
      Object.defineProperty(window, 'innerWidth', { configurable: true, value: 1400 });
      window.dispatchEvent(new Event('resize'));
    });
    expect(dialog()).toHaveAttribute('data-layout', 'floating');
    await act(async () => {
      Object.defineProperty(window, 'innerWidth', { configurable: true, value: 690 });
      window.dispatchEvent(new Event('resize'));
    });
    expect(dialog()).toHaveAttribute('data-layout', 'sheet');
  });

  it('closes with Escape, also from its own text', () => {
    for (const target of [() => document.body, box]) {
      const view = mount(story());
      fireEvent.keyDown(target(), { key: 'Escape' });
      expect(view.props.onClose).toHaveBeenCalledTimes(1);
      view.unmount();
    }
  });

  it('leaves an Escape to a menu open above it', () => {
    const view = mount(story());
    const onMenuChange = vi.fn();
    render(
      <DropdownMenu.Root open onOpenChange={onMenuChange}>
        <DropdownMenu.Trigger>Menu</DropdownMenu.Trigger>
        <DropdownMenu.Portal>
          <DropdownMenu.Content>
            <DropdownMenu.Item>Entry</DropdownMenu.Item>
          </DropdownMenu.Content>
        </DropdownMenu.Portal>
      </DropdownMenu.Root>,
    );
    fireEvent.keyDown(screen.getByRole('menuitem', { name: 'Entry' }), { key: 'Escape' });
    expect(onMenuChange).toHaveBeenCalledWith(false);
    expect(view.props.onClose).not.toHaveBeenCalled();
  });

  it('leaves focus with the player and stays open while the player is used', () => {
    const player = document.createElement('button');
    document.body.append(player);
    player.focus();
    const view = mount(story());
    expect(document.activeElement).toBe(player);
    expect(screen.getByRole('dialog', { name: 'Play Comments' })).not.toHaveAttribute('aria-modal');
    fireEvent.pointerDown(player);
    fireEvent.mouseDown(player);
    fireEvent.click(player);
    box().focus();
    player.focus();
    expect(view.props.onClose).not.toHaveBeenCalled();
    expect(screen.getByRole('dialog', { name: 'Play Comments' })).toBeInTheDocument();
    player.remove();
  });
});
