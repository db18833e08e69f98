import { afterEach, describe, expect, it, vi } from 'vitest';
import { decodeQueryPayload } from '../boot/queryPayload';
import { installFakeBridge, type FakeBridge } from '../test/fakeBridge';
import { answerShell, setCurrentWindowLabel } from '../test/fakeShell';
import { initTranslations } from '../i18n';
import { compositionWindowWidth, openCompositionWindow } from './compositionWindow';

initTranslations('en');
let fake: FakeBridge;
afterEach(() => {
  fake.restore();
  vi.useRealTimers();
});

const handle = { kind: 'path' as const, path: '/docs/Story.md' };
const target = { boardIndex: 0, boardName: 'Act I', columnIndex: 2, columnName: 'Scenes' };

async function open(answer: (requestId: string) => void) {
  fake = installFakeBridge();
  answerShell(fake);
  setCurrentWindowLabel('main');
  vi.useFakeTimers();
  const result = openCompositionWindow(handle, target, { textScale: 1.2 });
  const request = (await fake.waitForCall('event.emit')) as { payload: { requestId: string } };
  answer(request.payload.requestId);
  await vi.advanceTimersByTimeAsync(300);
  return result;
}

describe('openCompositionWindow', () => {
  it('reuses the window that shows the same column of the same document', async () => {
    const label = await open((requestId) => {
      const base = { requestId, documentPath: '/docs/Story.md', workspace: false, boardName: 'Act I' };
      fake.emitEvent('composition-window:identity-response', { ...base, label: 'composition-a', columnName: 'Draft' });
      fake.emitEvent('composition-window:identity-response', { ...base, label: 'composition-b', workspace: true, columnName: 'Scenes' });
      fake.emitEvent('composition-window:identity-response', { ...base, label: 'composition-c', columnName: 'Scenes' });
    });
    expect(label).toBe('composition-c');
    expect(fake.callsTo('window.create')).toEqual([]);
  });

  it('opens a new window for another column of the same board', async () => {
    const label = await open((requestId) => {
      fake.emitEvent('composition-window:identity-response', {
        requestId, label: 'composition-a', documentPath: '/docs/Story.md', workspace: false, boardName: 'Act I', columnName: 'Draft',
      });
    });
    expect(label).toMatch(/^composition-main-/);
    const options = fake.callsTo('window.create')[0] as { url: string; width: number; height: number };
    expect(options).toMatchObject({ width: 1128, height: 900, minWidth: 480, minHeight: 500, center: true, title: 'Composition' });
    const search = options.url.slice('index.html'.length);
    expect(decodeQueryPayload('target', search)).toEqual(target);
    expect(decodeQueryPayload('handle', search)).toEqual(handle);
    expect(new URLSearchParams(search).get('parent')).toBe('main');
  });

  it.each([
    { scale: 1, width: 940 },
    { scale: 0.5, width: 760 },
    { scale: 2, width: 1400 },
    { scale: 1.05, width: 987 },
    { scale: Number.NaN, width: 940 },
  ])('width for text scale $scale is $width', ({ scale, width }) => {
    expect(compositionWindowWidth(scale)).toBe(width);
  });
});
