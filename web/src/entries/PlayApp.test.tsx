import { act, cleanup, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { initTranslations } from '../i18n';
import { analyzeNarrative } from '../story';
import { board, card, column } from '../story/testBoards';
import { installFakeBridge, type FakeBridge } from '../test/fakeBridge';
import type { PlayPayload } from '../play/shell/playPayload';
import PlayApp from './PlayApp';

initTranslations('en');

let bridge: FakeBridge;
beforeEach(() => {
  bridge = installFakeBridge();
  for (const cmd of ['get_play_code_expanded', 'set_play_code_expanded', 'event.emit', 'event.emit_to', 'window.set_title', 'audio_stop_all']) bridge.answer(cmd, () => null);
  window.history.replaceState(null, '', '/?play=1&parent=doc-1');
});
afterEach(() => {
  cleanup();
  bridge.restore();
  window.history.replaceState(null, '', '/');
});

function payload(text: string): PlayPayload {
  const { doc } = analyzeNarrative([board('b', 'Tale', [column('c', 'Act', [card('k0', text, ['story', 'story/start', 'id/a', 'type/ending'])])])], 0, { playMode: { namespace: 'vn' } });
  return { document: doc, documentPath: '/d/t.md', boardName: 'Tale', theme: 'dark', appVersion: '0.1.1', commentsEditable: true, uiScale: 1, languages: { selected: null, source: null, targets: [] } };
}

describe('PlayApp', () => {
  it('announces itself ready and loads until its parent sends a payload', async () => {
    render(<PlayApp />);
    expect(screen.getByText('Loading Play Mode…')).toBeInTheDocument();
    await act(async () => undefined);
    expect(bridge.callsTo('event.emit')).toContainEqual(expect.objectContaining({ event: 'play:ready' }));
  });

  it('takes play:sync-document only from its parent window', async () => {
    render(<PlayApp />);
    await act(async () => bridge.emitEvent('play:sync-document', payload('From a stranger'), 'doc-2'));
    await act(async () => bridge.emitEvent('play:sync-document', payload('From a viewer'), 'viewer-pdf'));
    expect(screen.getByText('Loading Play Mode…')).toBeInTheDocument();
    await act(async () => bridge.emitEvent('play:sync-document', payload('From the parent'), 'doc-1'));
    expect(await screen.findByText('From the parent')).toBeInTheDocument();
    expect(document.documentElement.classList.contains('dark')).toBe(true);
  });
});
