import { describe, expect, it } from 'vitest';
import { createDefaultDocumentSettings } from '../document';
import { pathHandle } from '../document-handle';
import { board, column } from '../story/testBoards';
import { documentWindowReducer } from './reducer';
import { initialDocumentWindowState } from './state';

const payload = {
  documentHandle: pathHandle('/d/a.md'),
  boards: [board('b1', 'One', [column('c', 'C', [])]), board('b2', 'Two', [])],
  activeBoard: 7,
  settings: createDefaultDocumentSettings(),
  theme: 'dark' as const,
  uiFontFamily: 'noto_sans',
  storyLanguage: 'de',
};

describe('HYDRATE_READ_WINDOW', () => {
  it('a fresh window takes everything and becomes a clean read-only read view', () => {
    const next = documentWindowReducer({ ...initialDocumentWindowState(), isDirty: true, fileOpen: true }, { type: 'HYDRATE_READ_WINDOW', payload });
    expect(next).toMatchObject({ activeBoard: 1, readOnly: true, isDirty: false, fileOpen: false, theme: 'dark', uiFontFamily: 'noto_sans' });
    expect(next.readView.active).toBe(true);
    expect(next.storyTranslation.language).toBe('de');
    expect(next.boards).toBe(payload.boards);
  });

  it('a window that shows boards keeps its theme and story language', () => {
    const first = documentWindowReducer(initialDocumentWindowState(), { type: 'HYDRATE_READ_WINDOW', payload: { ...payload, theme: 'light', storyLanguage: null } });
    const again = documentWindowReducer(first, { type: 'HYDRATE_READ_WINDOW', payload: { ...payload, activeBoard: -3 } });
    expect(again).toMatchObject({ theme: 'light', activeBoard: 0, uiFontFamily: 'noto_sans' });
    expect(again.storyTranslation.language).toBeNull();
  });
});
