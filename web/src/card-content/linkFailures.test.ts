import { afterEach, expect, it } from 'vitest';
import { initTranslations } from '../i18n';
import { installFakeBridge } from '../test/fakeBridge';
import { toastStore } from '../workspace/toasts';
import { defaultCardContentServices } from './services';

initTranslations('en');
const bridge = installFakeBridge();
afterEach(() => toastStore.setState({ toasts: [] }));

it('tells the writer why a link could not be opened', async () => {
  bridge.fail('open_external_url', 'xdg-open exited with status 3');
  defaultCardContentServices.openExternalUrl('https://example.org/');
  await bridge.waitForCall('open_external_url');
  await new Promise((resolve) => setTimeout(resolve, 0));
  expect(toastStore.getState().toasts.map((t) => t.text)).toEqual(['Could not open link: xdg-open exited with status 3']);
});

it('says nothing when the link opened', async () => {
  bridge.answer('open_external_url', () => null);
  defaultCardContentServices.openExternalUrl('https://example.org/');
  await new Promise((resolve) => setTimeout(resolve, 0));
  expect(toastStore.getState().toasts).toEqual([]);
});
