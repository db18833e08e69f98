import { act, cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { initTranslations } from '../../i18n';
import { analyzeNarrative, type PlayDocument } from '../../story';
import { board, card, column } from '../../story/testBoards';
import { fakeAudioClient, type FakeAudioClient } from '../../test/fakeAudio';
import type { PlayMedia } from '../player/playMedia';
import { InkPlayer } from './InkPlayer';

initTranslations('en');

let audio: FakeAudioClient;
let media: PlayMedia;
beforeEach(() => {
  audio = fakeAudioClient();
  media = { audio, imageUrl: async () => null, audioFile: async (request) => `/abs/${request.assetPath}` };
});
afterEach(cleanup);

const docOf = (...cards: ReturnType<typeof card>[]): PlayDocument =>
  analyzeNarrative([board('b', 'Tale', [column('c', 'Act', cards)])], 0, { playMode: { namespace: 'vn' } }, { documentPath: '/d/t.md' }).doc;

const story = (greeting = 'Rain, [name].') =>
  docOf(
    card('k0', greeting, ['story', 'story/start', 'id/open', 'vn/var/name/"Ava"', 'vn/play/music/theme.ogg']),
    card('k1', 'Where to?', ['story', 'id/m', 'type/choice', 'choice/a/x/North', 'choice/b/y/South']),
    card('k2', 'The End', ['story', 'id/x', 'type/ending']),
    card('k3', 'Warm', ['story', 'id/y', 'type/ending']),
  );

const textbox = () => screen.getByTestId('play-textbox');
const key = (k: string) => act(async () => void fireEvent.keyDown(window, { key: k }));

describe('InkPlayer', () => {
  it('plays the compiled story with its badge, choices, music and end', async () => {
    const view = render(<InkPlayer doc={story()} documentPath="/d/t.md" boardName="Tale" media={media} />);
    expect(screen.getByText('Compiling the story with ink…')).toBeInTheDocument();
    await waitFor(() => expect(textbox()).toHaveTextContent('Rain, Ava.'));
    expect(screen.getByText('Ink engine')).toBeInTheDocument();
    await waitFor(() => expect(audio.calls.some(([name, ...args]) => name === 'play' && JSON.stringify(args).includes('theme.ogg'))).toBe(true));
    await key('ArrowRight');
    expect(textbox()).toHaveTextContent('Where to?');
    await key('ArrowDown');
    await key('Enter');
    expect(textbox()).toHaveTextContent('Warm');
    await key('ArrowRight');
    expect(screen.getByText('The End')).toBeInTheDocument();
    view.unmount();
    expect(audio.calls.some(([name]) => name === 'stopAll')).toBe(true);
  });

  it('keeps the place when the wording changes', async () => {
    const view = render(<InkPlayer doc={story()} documentPath={null} boardName="Tale" media={media} />);
    await waitFor(() => expect(textbox()).toHaveTextContent('Rain, Ava.'));
    await key('ArrowRight');
    view.rerender(<InkPlayer doc={story('Storm, [name].')} documentPath={null} boardName="Tale" media={media} />);
    await waitFor(() => expect(screen.queryByText('Compiling the story with ink…')).toBeNull());
    await waitFor(() => expect(screen.getByRole('button', { name: 'South' })).toBeInTheDocument());
    await act(async () => void fireEvent.contextMenu(screen.getByTestId('play-stage')));
    expect(textbox()).toHaveTextContent('Storm, Ava.');
  });

  it('shows the compile errors of a story that does not compile', async () => {
    render(<InkPlayer doc={docOf(card('k0', '```ink\n~ temp = \n```', ['story', 'story/start', 'id/a']))} documentPath={null} boardName="Tale" media={media} />);
    await waitFor(() => expect(screen.getByText('The exported Ink did not compile.')).toBeInTheDocument());
    expect(screen.getByRole('alert').querySelectorAll('li').length).toBeGreaterThan(0);
  });
});
