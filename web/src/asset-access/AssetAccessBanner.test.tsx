import { act, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import type { DocumentHandle } from '../bridge';
import { initTranslations } from '../i18n';
import { installFakeBridge, type FakeBridge } from '../test/fakeBridge';
import { AssetAccessBanner } from './AssetAccessBanner';
import { assetStatusKey } from './assetKeys';
import { createAssetAccess, type AssetAccess } from './assetLoader';
import { createProjectAssetAccessHook } from './projectAccess';

initTranslations('en');

const novel: DocumentHandle = { kind: 'path', path: '/Users/ann/Stories/Novel.md' };
const other: DocumentHandle = { kind: 'path', path: '/Users/ann/Other.md' };
const boards = [{ name: 'A', columns: [{ items: [{ text: '![[a.png]]' }] }] }];

// One hook per access object, as the window makes it once.
function mount(access: AssetAccess, handle: DocumentHandle | null = novel) {
  const Bound = (() => {
    const useProjectAssetAccess = createProjectAssetAccessHook(access);
    return function Bound({ handle: h }: { handle: DocumentHandle | null }) {
      return <AssetAccessBanner access={useProjectAssetAccess(h, boards)} documentFileName="Novel.md" />;
    };
  })();
  const view = render(<Bound handle={handle} />);
  return { ...view, show: (h: DocumentHandle | null) => view.rerender(<Bound handle={h} />) };
}

let bridge: FakeBridge;
beforeEach(() => {
  bridge = installFakeBridge();
  for (const cmd of ['retain_project_access', 'release_project_access']) bridge.answer(cmd, () => null);
  bridge.answer('prepare_asset', () => ({ status: 'missing' }));
});
afterEach(() => bridge.restore());

describe('project access on the desktop', () => {
  it('needs no grant: no command, no banner, no dialog', async () => {
    const access = createAssetAccess({ ios: false });
    mount(access);
    expect(access.getProjectAccessState()).toBe('notRequired');
    expect(screen.queryByRole('alertdialog')).toBeNull();
    expect(screen.queryByRole('region')).toBeNull();
    expect(bridge.calls).toEqual([]);
  });

  it('is unknown without a document', () => {
    const access = createAssetAccess({ ios: false });
    access.setProjectAccessState('granted');
    mount(access, null);
    expect(access.getProjectAccessState()).toBe('unknown');
  });
});

describe('project access with folder grants', () => {
  it('asks for the expected folder, and a later choice grants access and retries blocked assets', async () => {
    bridge.answer('find_project_grant', () => ({ status: 'missing', expectedDirectory: '/Users/ann/Stories/' }));
    const choices = [
      { status: 'invalidSelection', message: 'wrong folder', pickedPath: '/Users' },
      { status: 'granted', lastKnownPath: '/Users/ann/Stories', displayName: 'Stories' },
    ];
    bridge.answer('request_project_directory_access', () => choices.shift());
    const access = createAssetAccess({ ios: true });
    mount(access);

    const dialog = await screen.findByRole('alertdialog', { name: 'Allow access to the document folder' });
    expect(dialog).toHaveTextContent(
      'Tessmarch needs one-time access to the folder that contains "Novel.md" so it can load and manage the assets folder next to it. In the picker, choose the folder "Stories".',
    );
    expect(screen.getByRole('button', { name: 'Choose Folder…' })).toHaveFocus();
    expect(access.getProjectAccessState()).toBe('missing');

    // An asset refused for lack of the grant, to be retried once access is granted.
    await access.prepareAssetStatus({ handle: novel, documentPath: novel.path, assetPath: 'b.png', boardName: 'A' });
    bridge.answer('prepare_asset', () => ({ status: 'failed', message: 'permission-required: /Users/ann/Stories' }));
    await access.retryAssetStatus(assetStatusKey(novel, novel.path, 'A', 'b.png'));
    bridge.answer('prepare_asset', () => ({ status: 'ready', absolutePath: '/x.png', size: 1, mtimeMs: 1, revision: '1-1', downloadRequired: false }));

    fireEvent.click(screen.getByRole('button', { name: 'Choose Folder…' }));
    expect(await screen.findByText(/The selected folder does not contain this document/)).toBeInTheDocument();

    fireEvent.click(screen.getByRole('button', { name: 'Choose Folder…' }));
    await waitFor(() => expect(screen.queryByRole('alertdialog')).toBeNull());
    expect(access.getProjectAccessState()).toBe('granted');
    expect(bridge.callsTo('retain_project_access')).toEqual([{ handle: novel }]);
    await waitFor(() =>
      expect(access.getAssetStatus(assetStatusKey(novel, novel.path, 'A', 'b.png'))?.status).toBe('ready'),
    );
    // Preloading ran for the document's own references.
    await waitFor(() => expect(bridge.callsTo('prepare_asset')).toContainEqual({ handle: novel, assetPath: 'a.png', boardName: 'A' }));
  });

  it('shows the banner after "Not Now", and the banner or a prompt opens the dialog again', async () => {
    bridge.answer('find_project_grant', () => ({ status: 'missing', expectedDirectory: '' }));
    const access = createAssetAccess({ ios: true });
    mount(access);
    const dialog = await screen.findByRole('alertdialog');
    expect(dialog).toHaveTextContent('choose the folder "Novel.md"');

    fireEvent.click(screen.getByRole('button', { name: 'Not Now' }));
    expect(screen.queryByRole('alertdialog')).toBeNull();
    expect(screen.getByRole('region', { name: 'Assets in this document need folder access' })).toBeInTheDocument();

    fireEvent.click(screen.getByRole('button', { name: 'Allow access to assets' }));
    fireEvent.keyDown(screen.getByRole('alertdialog'), { key: 'Escape' });
    expect(screen.queryByRole('alertdialog')).toBeNull();

    act(() => access.requestAssetAccessPrompt());
    expect(screen.getByRole('alertdialog')).toBeInTheDocument();
  });

  it.each([
    { name: 'a cancelled choice', answer: { status: 'cancelled' } },
    { name: 'a failed choice', answer: { status: 'failed', message: 'no picker' } },
  ])('closes the dialog on $name and keeps access missing', async ({ answer }) => {
    bridge.answer('find_project_grant', () => ({ status: 'missing', expectedDirectory: '/a/b' }));
    bridge.answer('request_project_directory_access', () => answer);
    const access = createAssetAccess({ ios: true });
    mount(access);
    fireEvent.click(await screen.findByRole('button', { name: 'Choose Folder…' }));
    await waitFor(() => expect(screen.queryByRole('alertdialog')).toBeNull());
    expect(access.getProjectAccessState()).toBe('missing');
    expect(screen.getByRole('region')).toBeInTheDocument();
  });

  it('retains a granted folder, preloads, and releases it when the document changes', async () => {
    bridge.answer('find_project_grant', () => ({ status: 'granted', lastKnownPath: '/Users/ann', displayName: 'ann' }));
    const access = createAssetAccess({ ios: true });
    const view = mount(access);
    await waitFor(() => expect(access.getProjectAccessState()).toBe('granted'));
    expect(bridge.callsTo('retain_project_access')).toEqual([{ handle: novel }]);
    await waitFor(() => expect(bridge.callsTo('prepare_asset')).toHaveLength(1));

    view.show(other);
    expect(bridge.callsTo('release_project_access')).toEqual([{ handle: novel }]);
    await waitFor(() => expect(bridge.callsTo('find_project_grant')).toEqual([{ handle: novel }, { handle: other }]));
    // The earlier document's statuses are gone.
    expect(access.getAssetStatus(assetStatusKey(novel, novel.path, 'A', 'a.png'))).toBeUndefined();
  });

  it('ignores a lookup that answers after the document changed, and a failed lookup leaves access unknown', async () => {
    let answerFirst!: (value: unknown) => void;
    const lookups = [
      new Promise((resolve) => (answerFirst = resolve)),
      Promise.reject('lookup failed'),
    ];
    bridge.answer('find_project_grant', () => lookups.shift());
    const access = createAssetAccess({ ios: true });
    const view = mount(access);
    view.show(other);
    await waitFor(() => expect(bridge.callsTo('find_project_grant')).toHaveLength(2));
    await act(async () => answerFirst({ status: 'missing', expectedDirectory: '/x' }));
    expect(screen.queryByRole('alertdialog')).toBeNull();
    expect(access.getProjectAccessState()).toBe('unknown');
  });
});
