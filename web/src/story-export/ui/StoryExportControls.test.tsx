import { act, cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterEach, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { initTranslations } from '../../i18n';
import { installFakeBridge, type FakeBridge } from '../../test/fakeBridge';
import type { StoryExportBundle } from '../playModeJson';
import { readStoryExportPreferences } from '../storyExportPreferences';
import { useStoryExport } from '../useStoryExport';
import { StoryExportControls } from './StoryExportControls';

const DOC = '/stories/tale.md';
const bundle: StoryExportBundle = {
  files: [
    { path: 'script.rpy', content: 'label start:\n' },
    { path: 'extra.rpy', content: 'label extra:\n' },
  ],
  assets: { copies: [], documentPath: DOC, boardName: 'Main' },
};

function Harness({ documentPath = DOC }: { documentPath?: string | null }) {
  const action = useStoryExport('renpy', documentPath);
  return <StoryExportControls format="renpy" action={action} bundle={() => bundle} />;
}

let bridge: FakeBridge;
beforeAll(() => initTranslations('en'));
beforeEach(() => {
  bridge = installFakeBridge();
  bridge.answer('dialog.open', () => '/projects/tale');
  bridge.answer('prepare_story_export_directory', ({ directory }: { directory: string }) => `${directory}/game`);
  bridge.answer('inspect_story_export', () => ['script.rpy', 'extra.rpy']);
  bridge.answer('write_story_export_file', () => null);
  bridge.answer('open_story_export_directory', () => null);
});
afterEach(() => {
  cleanup();
  bridge.restore();
  localStorage.clear();
});

const written = () => bridge.callsTo('write_story_export_file').map((a) => (a as { relative: string }).relative);

describe('story export controls', () => {
  it('asks which files to keep, writes the rest and remembers a project folder as its game folder', async () => {
    render(<Harness />);
    expect(screen.getByText('No folder set — choose when exporting')).toBeInTheDocument();
    expect(screen.getByText('With media · Ask')).toBeInTheDocument();
    fireEvent.click(screen.getByRole('button', { name: 'Export' }));
    const dialog = await screen.findByRole('dialog', { name: 'Existing files (2)' });
    expect(screen.getByText('Checked files will be replaced. Unchecked files will be kept. New files will be added.')).toBeInTheDocument();
    expect(bridge.callsTo('prepare_story_export_directory')).toEqual([{ directory: '/projects/tale', renpy: true }]);
    await waitFor(() => expect(document.activeElement).toHaveTextContent('Cancel'));
    fireEvent.click(screen.getByRole('checkbox', { name: /extra\.rpy/ }));
    fireEvent.click(screen.getByRole('button', { name: 'Apply selection' }));
    await screen.findByText('Export finished · 1 kept · 0 media files missing');
    expect(dialog).not.toBeInTheDocument();
    expect(written()).toEqual(['script.rpy']);
    expect(readStoryExportPreferences(DOC).renpy.directory).toBe('/projects/tale/game');
    expect(screen.getAllByText('/projects/tale/game').length).toBeGreaterThan(0);
  });

  it.each([
    ['Keep all', []],
    ['Replace all', ['script.rpy', 'extra.rpy']],
  ])('%s', async (button, writes) => {
    render(<Harness />);
    fireEvent.click(screen.getByRole('button', { name: 'Export' }));
    fireEvent.click(await screen.findByRole('button', { name: button }));
    await screen.findByRole('status');
    expect(written()).toEqual(writes);
  });

  it('ends silently on Escape and does not remember a folder chosen through Export to…', async () => {
    render(<Harness />);
    fireEvent.click(screen.getByRole('button', { name: 'Export to…' }));
    const dialog = await screen.findByRole('dialog');
    fireEvent.keyDown(dialog, { key: 'Escape' });
    await waitFor(() => expect(screen.getByRole('button', { name: 'Export' })).toBeEnabled());
    expect(written()).toEqual([]);
    expect(screen.queryByRole('status')).toBeNull();
    bridge.answer('inspect_story_export', () => []);
    fireEvent.click(screen.getByRole('button', { name: 'Export to…' }));
    await screen.findByRole('status');
    expect(readStoryExportPreferences(DOC).renpy.directory).toBeNull();
  });

  it('reports a failed run with the backend text and a folder that cannot be opened', async () => {
    bridge.fail('prepare_story_export_directory', 'Not a folder');
    render(<Harness />);
    fireEvent.click(screen.getByRole('button', { name: 'Export' }));
    expect(await screen.findByRole('alert')).toHaveTextContent('Export failed. Some files may have been written. Not a folder');
    localStorage.setItem('tessmarch.storyExport:path:' + DOC, JSON.stringify({ renpy: { directory: '/gone' } }));
    act(() => window.dispatchEvent(new StorageEvent('storage', { key: 'tessmarch.storyExport:path:' + DOC })));
    bridge.fail('open_story_export_directory', 'No such folder');
    fireEvent.click(await screen.findByRole('button', { name: 'Open folder' }));
    await waitFor(() => expect(screen.getByRole('alert')).toHaveTextContent('Could not access the export folder. No such folder'));
    expect(bridge.callsTo('open_story_export_directory')).toEqual([{ directory: '/gone' }]);
  });

  it('ignores a second export while one runs', async () => {
    render(<Harness />);
    fireEvent.click(screen.getByRole('button', { name: 'Export' }));
    await screen.findByRole('dialog');
    expect(screen.getByRole('button', { name: 'Exporting…', hidden: true })).toBeDisabled();
    fireEvent.click(screen.getByRole('button', { name: 'Export to…', hidden: true }));
    expect(bridge.callsTo('dialog.open')).toHaveLength(1);
  });
});
