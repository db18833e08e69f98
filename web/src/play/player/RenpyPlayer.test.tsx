import { act, cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { initTranslations } from '../../i18n';
import type { Directive, PlayDocument, PlayNode, StoryAnnotation } from '../../story';
import { fakeAudioClient, type FakeAudioClient } from '../../test/fakeAudio';
import { installFakeBridge, type FakeBridge } from '../../test/fakeBridge';
import { go, guard, node, playDoc, say } from '../../test/playNodes';
import type { RevealMode } from '../navigation';
import type { PlayMedia } from './playMedia';
import { RenpyPlayer, type RenpyPlayerProps } from './RenpyPlayer';

initTranslations('en');

let bridge: FakeBridge;
let audio: FakeAudioClient;
let media: PlayMedia;

beforeEach(() => {
  bridge = installFakeBridge();
  bridge.answer('get_play_code_expanded', () => false);
  bridge.answer('set_play_code_expanded', () => null);
  audio = fakeAudioClient();
  media = {
    audio,
    imageUrl: async () => null,
    audioFile: async (request) => `/abs/${request.boardName}/${request.assetPath}`,
  };
});

afterEach(() => {
  cleanup();
  bridge.restore();
});

const music = (file: string): Directive => ({ type: 'play', channel: 'music', file, loop: null, fadeInSec: null, volume: null, raw: '' });
const stopMusic = (fadeOutSec: number | null): Directive => ({ type: 'stop', channel: 'music', fadeOutSec, raw: '' });
const sound = (file: string): Directive => ({ type: 'play', channel: 'sound', file, loop: false, fadeInSec: 0.25, volume: 0.5, raw: '' });
const line = (character: string, text: string) => ({ type: 'say' as const, character, text });

function mount(doc: PlayDocument, extra: Partial<RenpyPlayerProps> = {}) {
  const props: RenpyPlayerProps = { doc, documentPath: '/novel/story.md', boardName: 'Board', revealMode: 'beat', media, ...extra };
  const view = render(<RenpyPlayer {...props} />);
  return { ...view, update: (next: Partial<RenpyPlayerProps>) => view.rerender(<RenpyPlayer {...props} {...next} />) };
}

const key = async (k: string, init: KeyboardEventInit = {}) => {
  await act(async () => {
    fireEvent.keyDown(window, { key: k, ...init });
  });
};
const textbox = () => screen.queryByTestId('play-textbox');
const settle = () => act(async () => undefined);
const played = () => audio.calls.filter(([name]) => name !== 'getStatus');

describe('RenpyPlayer reveal and ending', () => {
  it('reveals a terminal beat line by line, then confirms the end, and back reopens it', async () => {
    mount(playDoc([node('a', { terminal: true, content: [say('First line'), say('Second line')] })], 'a'), { revealMode: 'lines' });
    expect(textbox()).toHaveTextContent('First line');
    expect(textbox()).not.toHaveTextContent('Second line');
    await key('ArrowRight');
    expect(textbox()).toHaveTextContent('Second line');
    expect(textbox()).not.toHaveTextContent('First line');
    expect(screen.queryByText('The End')).toBeNull();
    await key(' ');
    expect(screen.getByText('The End')).toBeInTheDocument();
    expect(textbox()).toBeNull();
    await key('ArrowLeft');
    expect(screen.queryByText('The End')).toBeNull();
    expect(textbox()).toHaveTextContent('Second line');
  });

  it('starts the revealed count over when the reveal mode changes', async () => {
    const view = mount(playDoc([node('a', { terminal: true, content: [say('One'), say('Two'), say('Three')] })], 'a'), { revealMode: 'lines' });
    await key('ArrowRight');
    expect(textbox()).toHaveTextContent('Two');
    view.update({ revealMode: 'beat' });
    expect(textbox()).toHaveTextContent('OneTwoThree');
    view.update({ revealMode: 'lines' });
    expect(textbox()).toHaveTextContent('One');
    expect(textbox()).not.toHaveTextContent('Two');
  });

  it('reads an empty beat, a missing background and a document without entry', async () => {
    const scene: Directive = { type: 'scene', background: 'harbour', raw: '' } as Directive;
    const view = mount(playDoc([node('a', { terminal: true, directives: [scene], choices: [go('b')] }), node('b')], 'a'));
    expect(textbox()).toHaveTextContent('(no content on this beat)');
    expect(screen.getByText('[missing bg: harbour]')).toBeInTheDocument();
    view.update({ doc: playDoc([node('a')], null) });
    expect(screen.getByText(/No entry node — add a card with/)).toHaveTextContent('No entry node — add a card with ::#type/start to begin.');
    expect(screen.getByText('::#type/start').tagName).toBe('CODE');
  });

  it('stops at a dead end with a Restart, noting Ren’Py-only conditions on the way', async () => {
    const doc = playDoc([
      node('a', { content: [say('Fork')], choices: [go('b')] }),
      node('b', { content: [say('Hidden')], guard: guard('false'), renpyGuard: 'persistent.seen' }),
    ], 'a');
    mount(doc);
    expect(screen.getByText('Preview paused: native Ren’Py required')).toBeInTheDocument();
    expect(screen.getByRole('button', { name: 'Advance (→ / space)' })).toBeDisabled();
    expect(within(screen.getByTestId('play-stage')).getByRole('button', { name: 'Restart' })).toBeInTheDocument();
  });
});

describe('RenpyPlayer menus', () => {
  const doc = playDoc([
    node('a', { type: 'choice', content: [say('Which way?')], choices: [go('n', 'menu'), go('e', 'menu'), go('s', 'menu')].map((c) => ({ ...c, text: `To **${c.target}**` })) }),
    node('n', { terminal: true, content: [say('North')] }),
    node('e', { terminal: true, content: [say('East')] }),
    node('s', { terminal: true, content: [say('South')] }),
  ], 'a');
  const highlighted = () => document.querySelector('.tm-play-choice[data-highlighted]')?.textContent;

  it('ignores advancing at a menu, wraps the highlight both ways and picks with Enter', async () => {
    mount(doc);
    expect(screen.getAllByRole('button', { name: /^To / }).map((b) => b.innerHTML)).toEqual(['To <strong>n</strong>', 'To <strong>e</strong>', 'To <strong>s</strong>']);
    await key('ArrowRight');
    fireEvent.click(screen.getByTestId('play-stage'));
    expect(textbox()).toHaveTextContent('Which way?');
    expect(highlighted()).toBe('To n');
    await key('ArrowUp');
    expect(highlighted()).toBe('To s');
    await key('ArrowDown');
    expect(highlighted()).toBe('To n');
    await key('Tab');
    expect(highlighted()).toBe('To e');
    await key('Enter');
    expect(textbox()).toHaveTextContent('East');
  });

  it('leaves keys alone with a modifier, in text fields and while paused', async () => {
    const view = mount(doc);
    await key('ArrowDown', { ctrlKey: true });
    expect(highlighted()).toBe('To n');
    view.update({ paused: true });
    await key('ArrowDown');
    expect(highlighted()).toBe('To n');
    fireEvent.click(screen.getByRole('button', { name: 'To e' }));
    expect(textbox()).toHaveTextContent('Which way?');
    view.update({ paused: false });
    const input = document.createElement('input');
    document.body.append(input);
    fireEvent.keyDown(input, { key: 'ArrowDown' });
    expect(highlighted()).toBe('To n');
    input.remove();
  });
});

describe('RenpyPlayer speakers', () => {
  const sprites = (doc: PlayDocument): PlayDocument => ({
    ...doc,
    characters: {
      ada: { id: 'ada', displayName: 'Ada', sourceCardId: 'c' },
      bo: { id: 'bo', displayName: 'Bo', sourceCardId: 'c' },
    },
  });
  const show = (character: string, position: string): Directive =>
    ({ type: 'show', character, expression: 'happy', position, raw: '' }) as Directive;

  it('gives one speaker a name plate and dims the others', () => {
    mount(sprites(playDoc([node('a', { terminal: true, directives: [show('ada', 'left'), show('bo', 'right')], content: [line('ada', 'Hello')] })], 'a')));
    expect(document.querySelector('.tm-play-nameplate')).toHaveTextContent('Ada');
    expect(document.querySelector('.tm-play-chip')).toBeNull();
    const dimmed = [...document.querySelectorAll('.tm-play-sprite-dimmed')].map((e) => e.getAttribute('data-character'));
    expect(dimmed).toEqual(['bo']);
    expect(screen.getByText('[Bo / happy]')).toBeInTheDocument();
    // right: standing at the stage's right edge, its own right bottom corner as anchor
    const bo = screen.getByText('[Bo / happy]');
    expect(bo.style.left).toBe('100%');
    expect(bo.style.top).toBe('100%');
    expect(bo.style.transformOrigin).toBe('100% 100%');
    expect(bo.style.transform).toContain('translate(calc(-100% + 0px), calc(-100% + 0px))');
  });

  it('shows two speakers with name chips, without a plate and without dimming', () => {
    mount(sprites(playDoc([node('a', { terminal: true, directives: [show('ada', 'left'), show('bo', 'right')], content: [line('ada', 'Hello'), line('bo', 'Hi')] })], 'a')));
    expect(document.querySelector('.tm-play-nameplate')).toBeNull();
    expect([...document.querySelectorAll('.tm-play-chip')].map((e) => e.textContent)).toEqual(['Ada', 'Bo']);
    expect(document.querySelector('.tm-play-sprite-dimmed')).toBeNull();
  });
});

describe('RenpyPlayer audio', () => {
  // start (music) → b → c (stop, fade 1.5) → d
  const doc = playDoc([
    node('a', { content: [say('A')], directives: [music('theme.ogg')], choices: [go('b')] }),
    node('b', { content: [say('B')], choices: [go('c')] }),
    node('c', { content: [say('C')], directives: [stopMusic(1.5)], choices: [go('d')] }),
    node('d', { terminal: true, content: [say('D')] }),
  ], 'a');

  it('keeps music across beats, fades it out at the stop and starts it again when going back', async () => {
    mount(doc);
    await settle();
    expect(played()).toEqual([['play', 'music', '/abs/Board/theme.ogg', { loop: true }]]);
    await key('ArrowRight');
    await settle();
    expect(played()).toHaveLength(1);
    await key('ArrowRight');
    await settle();
    expect(played()[1]).toEqual(['stop', 'music', { fadeOutMs: 1500 }]);
    await key('ArrowLeft');
    await settle();
    expect(played().slice(2)).toEqual([['play', 'music', '/abs/Board/theme.ogg', { loop: true }]]);
  });

  it('plays one-shots when the history index grows, not when going back onto the beat', async () => {
    const shots = playDoc([
      node('a', { content: [say('A')], choices: [go('b')] }),
      node('b', { content: [say('B')], directives: [sound('door.wav')], choices: [go('c')] }),
      node('c', { terminal: true, content: [say('C')] }),
    ], 'a');
    mount(shots);
    const doors = () => played().filter(([name, channel]) => name === 'play' && channel === 'sound');
    await key('ArrowRight');
    await settle();
    expect(doors()).toEqual([['play', 'sound', '/abs/Board/door.wav', { loop: false, fadeInMs: 250, volume: 0.5 }]]);
    await key('ArrowRight');
    await key('ArrowLeft');
    await settle();
    expect(doors()).toHaveLength(1);
    await key('ArrowLeft');
    await key('ArrowRight');
    await settle();
    expect(doors()).toHaveLength(2);
  });

  it('stops everything when removed, and plays nothing without a document path', async () => {
    const view = mount(doc);
    await settle();
    view.unmount();
    expect(audio.calls.at(-1)).toEqual(['stopAll']);
    audio.calls.length = 0;
    mount(doc, { documentPath: null });
    await settle();
    expect(played()).toEqual([]);
  });

  it('resolves a declared file by its board and normalised name', async () => {
    const declared: PlayDocument = {
      ...doc,
      assets: { ...doc.assets, audio: { theme: { id: 'theme', file: '.\\theme.ogg', channel: 'music', source: 'declared', sourceNodeId: 'a', sourceCardId: 'c', boardName: 'Scores' } } },
    };
    mount(declared);
    await settle();
    expect(played()[0]).toEqual(['play', 'music', '/abs/Scores/theme.ogg', { loop: true }]);
  });
});

describe('RenpyPlayer revisions and tools', () => {
  const base = (text: string, extra: Partial<PlayNode> = {}) =>
    playDoc([
      node('a', { content: [say('A')], choices: [go('b')] }),
      node('b', { content: [say(text), say('second')], choices: [go('c')], ...extra }),
      node('c', { terminal: true, content: [say('C')] }),
    ], 'a');

  it('keeps the line after a wording edit and says so when the passage is gone', async () => {
    const view = mount(base('first'), { revealMode: 'lines' });
    await key('ArrowRight');
    await key('ArrowRight');
    expect(textbox()).toHaveTextContent('second');
    view.update({ doc: base('first, reworded') });
    expect(textbox()).toHaveTextContent('second');
    expect(screen.queryByRole('status')).toBeNull();
    const withoutB = playDoc([node('a', { content: [say('A')], choices: [go('c')] }), node('c', { terminal: true, content: [say('C')] })], 'a');
    view.update({ doc: withoutB });
    expect(textbox()).toHaveTextContent('A');
    expect(screen.getByRole('status')).toHaveTextContent('Continued from the nearest earlier card because the edited passage could not be resumed.');
  });

  it('lists the variables, the beat’s warnings and counts comments on its buttons', async () => {
    const doc: PlayDocument = {
      ...playDoc([node('a', { terminal: true, content: [say('Hi [gold] coins')], comment: 'Tighten', lineComments: { 0: 'x', 1: '  ' } })], 'a'),
      variables: { gold: { name: 'gold', init: 3 }, brave: { name: 'brave', init: true } },
      warnings: [{ code: 'play-x', severity: 'warning', message: 'Something', nodeId: 'a' }],
    };
    mount(doc, { onEditCard: () => undefined });
    expect(textbox()).toHaveTextContent('Hi 3 coins');
    fireEvent.click(screen.getByRole('button', { name: 'Vars (2)' }));
    const vars = screen.getByRole('region', { name: 'Variables' });
    expect(within(vars).getAllByRole('row').map((r) => r.textContent)).toEqual(['gold3', 'braveTrue']);
    fireEvent.click(screen.getByRole('button', { name: 'Warnings (1)' }));
    expect(screen.getByText('play-x — Something')).toBeInTheDocument();
    const comments = screen.getByRole('button', { name: '◆ Comments (2)' });
    expect(comments).toHaveAttribute('title', 'Open the comment on this beat');
    expect(screen.getByRole('button', { name: 'Edit current card: Board / C / a' })).toHaveTextContent('▤ a');
    await settle();
  });

  it('opens and closes code boxes for every window through the shared flag', async () => {
    mount(playDoc([node('a', { terminal: true, content: [{ type: 'code', lang: 'python', code: 'x = 1' }] })], 'a'));
    await settle();
    const head = screen.getByRole('button', { name: /⟨\/⟩ python/ });
    expect(head).toHaveTextContent('export only');
    expect(screen.queryByText('x = 1')).toBeNull();
    fireEvent.click(head);
    expect(screen.getByText('x = 1')).toBeInTheDocument();
    expect(bridge.callsTo('set_play_code_expanded')).toEqual([{ expanded: true }]);
    await act(async () => bridge.emitEvent('play:code-expanded', false));
    expect(screen.queryByText('x = 1')).toBeNull();
  });
});

describe('RenpyPlayer annotations and inline comments', () => {
  const cue = (text: string, beforeContentIndex: number, extra: Partial<StoryAnnotation> = {}): StoryAnnotation => ({
    kind: 'cue', type: 'mood', text, raw: '', start: 0, end: 0, bodyStart: 0, beforeContentIndex, ...extra,
  });

  it('shows cues before their line, trailing ones with the last line, and those of passed empty beats first', async () => {
    const doc = playDoc([
      node('p', { storyAnnotations: [cue('Passing', 0)], choices: [go('a')] }),
      node('a', {
        terminal: true,
        content: [say('One'), say('Two')],
        storyAnnotations: [cue('Dark', 0), cue('Later', 1), cue('After', 2), { ...cue('', 0), kind: 'heading', text: 'Act *one*', level: 2 }],
      }),
    ], 'p');
    const shown = () => [...textbox()!.querySelectorAll('.tm-play-cue, .tm-play-line, .tm-play-heading')].map((e) => e.textContent);
    const view = mount(doc, { revealMode: 'lines', showStoryCues: true, showHeadings: false });
    expect(shown()).toEqual(['mood: Passing', 'mood: Dark', 'One']);
    await key('ArrowRight');
    expect(shown()).toEqual(['mood: Later', 'Two', 'mood: After']);
    view.update({ revealMode: 'beat', showHeadings: true });
    expect(shown()).toEqual(['mood: Passing', 'mood: Dark', 'Act one', 'One', 'mood: Later', 'Two', 'mood: After']);
    expect(textbox()!.querySelector('.tm-play-heading em')).toHaveTextContent('one');
    view.update({ revealMode: 'beat', showStoryCues: false, showHeadings: false });
    expect(shown()).toEqual(['One', 'Two']);
  });

  it('lists the card’s inline comments by source line and names the line on the card button', () => {
    const doc = playDoc([node('a', {
      terminal: true,
      content: [say('One'), say('Two')],
      inlineComments: [
        { kind: 'line', text: 'tighten', start: 0, end: 0, line: 2, closed: true, beforeContentIndex: 1 },
        { kind: 'block', text: ' ', start: 0, end: 0, line: 4, closed: false, beforeContentIndex: 2 },
      ],
    })], 'a');
    mount(doc, { revealMode: 'lines', onEditCard: () => undefined });
    expect(screen.getByRole('button', { name: 'Edit current card: Board / C / a · One' })).toHaveTextContent('▤ a · Line 1/2');
    const button = screen.getByRole('button', { name: '// Inline comments (2)' });
    expect(button).toHaveAttribute('title', '2 inline comments on this card — show/hide');
    fireEvent.click(button);
    const panel = screen.getByRole('region', { name: 'Inline comments' });
    expect(panel).toHaveTextContent('Source line 2tighten');
    expect(panel).toHaveTextContent('Source line 4(empty comment)');
    expect(within(panel).getByRole('alert')).toHaveTextContent('Unclosed block comment. Add */ to end it.');
    fireEvent.keyDown(window, { key: 'Escape' });
    expect(screen.queryByRole('region', { name: 'Inline comments' })).toBeNull();
  });
});

describe('RenpyPlayer comments', () => {
  it('saves a comment typed on a beat quietly to that beat when the story moves on', async () => {
    const sent: unknown[] = [];
    const doc = playDoc([
      node('a', { content: [say('A')], choices: [go('b')] }),
      node('b', { terminal: true, content: [say('B')] }),
    ], 'a');
    mount(doc, { commentsEditable: true, onUpdateComment: async (request) => (sent.push(request), { requestId: request.requestId, ok: true }) });
    fireEvent.click(screen.getByRole('button', { name: '◆ Comment' }));
    const panel = screen.getByRole('dialog', { name: 'Play Comments' });
    fireEvent.change(within(panel).getByRole('textbox'), { target: { value: 'Slow start' } });
    expect(textbox()).not.toHaveClass('tm-play-commented');
    fireEvent.click(screen.getByRole('button', { name: 'Advance (→ / space)' }));
    await settle();
    expect(sent).toEqual([expect.objectContaining({ cardId: 'card-a', documentPath: '/novel/story.md', lineIndex: null, comment: 'Slow start' })]);
    expect(within(panel).getByRole('textbox')).toHaveValue('');
  });
});

describe('RenpyPlayer reveal mode owned by the shell', () => {
  it.each<RevealMode>(['lines', 'beat'])('renders in %s mode from the first line', (mode) => {
    mount(playDoc([node('a', { terminal: true, content: [say('One'), say('Two')] })], 'a'), { revealMode: mode });
    expect(textbox()).toHaveTextContent(mode === 'lines' ? 'One' : 'OneTwo');
  });
});
