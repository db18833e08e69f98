import { afterEach, describe, expect, it } from 'vitest';
import { encodeQueryPayload } from '../boot/queryPayload';
import { routeFromQuery, withRecovery } from '../boot/router';
import { pathHandle } from '../document-handle';
import { initTranslations } from '../i18n';
import { initialDocumentWindowState, type DocumentWindowState } from './state';
import { recoveredWindow, recoveryNotice, rememberWindowDocument } from './windowRecovery';

initTranslations('en');
afterEach(() => localStorage.clear());

const handle = pathHandle('/docs/Novel.md');
const state = (patch: Partial<DocumentWindowState>): DocumentWindowState => ({ ...initialDocumentWindowState(), ...patch });

describe('a window loaded again after its page ended', () => {
  it.each([
    { name: 'saved', dirty: false, flag: '1', reopens: true, notice: 'The window stopped unexpectedly and was reloaded.' },
    {
      name: 'with changes not yet written',
      dirty: true,
      flag: '1',
      reopens: true,
      notice: 'The window stopped unexpectedly and was reloaded. Changes to Novel.md that auto-save had not written yet are lost.',
    },
    { name: 'ended again soon after', dirty: false, flag: 'again', reopens: false, notice: /not opened again/ },
  ])('reopens its document and says so ($name)', ({ dirty, flag, reopens, notice }) => {
    rememberWindowDocument('main', state({ documentHandle: handle, isDirty: dirty }));
    const recovered = recoveredWindow('main', `?recovered=${flag}`)!;
    expect(recovered.handle).toEqual(reopens ? handle : null);
    expect(recoveryNotice(recovered)).toMatch(notice);
    const route = withRecovery(routeFromQuery(`?recovered=${flag}`), recovered);
    expect(route.role).toBe('workspace');
    expect((route.props as { initialHandle?: unknown }).initialHandle).toEqual(reopens ? handle : undefined);
  });

  it('is not a recovery without the flag, and keeps a document window its own document', () => {
    rememberWindowDocument('main', state({ documentHandle: handle }));
    expect(recoveredWindow('main', '')).toBeNull();
    const own = pathHandle('/docs/Other.md');
    const search = `?doc=1&handle=${encodeURIComponent(encodeQueryPayload(own))}&recovered=1`;
    const route = withRecovery(routeFromQuery(search), recoveredWindow('main', search));
    expect(route.props).toMatchObject({ initialHandle: own });
  });

  it('forgets the document when the window returns to the welcome screen', () => {
    rememberWindowDocument('main', state({ documentHandle: handle }));
    rememberWindowDocument('main', state({ documentHandle: null }));
    expect(recoveredWindow('main', '?recovered=1')).toMatchObject({ handle: null, lostChangesOf: null });
  });
});
