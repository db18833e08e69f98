import { cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { useState } from 'react';
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { collectContributedCommands } from '../../command-palette/contributions';
import type { CommandContext } from '../../command-palette/types';
import { initTranslations } from '../../i18n';
import { installFakeBridge, type FakeBridge } from '../../test/fakeBridge';
import { defaultStoryExportPreferences, type StoryExportPreferences } from '../storyExportPreferences';
import { analyseStory, TEST_STORIES } from '../testStories';
import { ExportDestinationsSection } from './ExportDestinationsSection';
import { RenpyProjectExportAction } from './RenpyProjectExportAction';

let bridge: FakeBridge;
beforeAll(() => initTranslations('en'));
beforeEach(() => {
  bridge = installFakeBridge();
  bridge.answer('dialog.open', () => '/projects/tale');
  bridge.answer('prepare_story_export_directory', ({ directory }: { directory: string }) => `${directory}/game`);
  bridge.answer('inspect_story_export', () => []);
  bridge.answer('write_story_export_file', () => null);
  bridge.answer('copy_assets_into_export', () => []);
});
afterEach(() => {
  cleanup();
  bridge.restore();
});

let latest: StoryExportPreferences = defaultStoryExportPreferences();
function Destinations() {
  const [value, setValue] = useState(defaultStoryExportPreferences());
  latest = value;
  return <ExportDestinationsSection value={value} onChange={setValue} />;
}

const palette = () => collectContributedCommands({ t: (k: string) => k } as unknown as CommandContext);

describe('ExportDestinationsSection', () => {
  it('chooses a folder through the prepare step, toggles media and clears', async () => {
    render(<Destinations />);
    expect(screen.getAllByText('No folder set — choose when exporting')).toHaveLength(3);
    expect(screen.getByText('Choose the project’s game folder, or its parent project folder.')).toBeInTheDocument();
    const [renpyChoose] = screen.getAllByRole('button', { name: 'Choose…' });
    fireEvent.click(renpyChoose!);
    await screen.findByText('/projects/tale/game');
    expect(bridge.callsTo('prepare_story_export_directory')).toEqual([{ directory: '/projects/tale', renpy: true }]);
    const [renpyMedia] = screen.getAllByRole('checkbox', { name: 'Include media' });
    fireEvent.click(renpyMedia!);
    expect(latest.renpy).toEqual({ directory: '/projects/tale/game', includeMedia: false, mediaOverwrite: 'ask' });
    expect(screen.getAllByRole('combobox', { name: 'Existing media' })[0]).toBeDisabled();
    expect(screen.getByText('Media must already exist at the exported relative paths.')).toBeInTheDocument();
    fireEvent.click(screen.getAllByRole('button', { name: 'Clear' })[0]!);
    expect(latest.renpy.directory).toBeNull();
  });

  it('offers its palette entries and shows a folder error', async () => {
    render(<Destinations />);
    const ids = palette().map((c) => c.id);
    expect(ids).toEqual(expect.arrayContaining(['settings.export.ink.choose', 'settings.export.json.open', 'settings.export.renpy.clear', 'settings.export.ink.media', 'settings.export.ink.media.keep']));
    palette().find((c) => c.id === 'settings.export.json.media.replace')!.run({} as CommandContext);
    await waitFor(() => expect(latest.json.mediaOverwrite).toBe('replace'));
    bridge.fail('prepare_story_export_directory', 'Permission denied');
    fireEvent.click(screen.getAllByRole('button', { name: 'Choose…' })[1]!);
    expect(await screen.findByRole('alert')).toHaveTextContent('Could not access the export folder. Permission denied');
  });
});

describe('RenpyProjectExportAction', () => {
  const translated = TEST_STORIES.find((s) => s.name === 'translated project')!;
  const analyse = async () => ({
    source: analyseStory(translated.boards),
    translations: Object.entries(translated.translations!).map(([lang, tr]) => ({ lang, doc: analyseStory(translated.boards, tr) })),
  });

  it('asks for a target language first', () => {
    render(<RenpyProjectExportAction documentPath="/stories/tale.md" boardName="Tale" targetLanguages={[]} analyse={analyse}
      preference={defaultStoryExportPreferences().renpy} onFolderUsed={vi.fn()} />);
    fireEvent.click(screen.getByRole('button', { name: "Export Ren'Py project (all languages)" }));
    expect(screen.getByRole('alert')).toHaveTextContent('Add at least one target language first.');
  });

  it('writes the project with its translations and hands back the folder used', async () => {
    const used = vi.fn();
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    render(<RenpyProjectExportAction documentPath="/stories/tale.md" boardName="Tale" targetLanguages={['de']} analyse={analyse}
      preference={defaultStoryExportPreferences().renpy} onFolderUsed={used} />);
    fireEvent.click(screen.getByRole('button', { name: "Export Ren'Py project (all languages)" }));
    const status = await screen.findByRole('status');
    const written = bridge.callsTo('write_story_export_file').map((a) => (a as { relative: string }).relative);
    expect(written).toContain('tl/de/translations.rpy');
    expect(used).toHaveBeenCalledWith('/projects/tale/game');
    expect(status.textContent).toMatch(/^Exported \d+ file\(s\) to \/projects\/tale\/game\.$|^Exported with \d+ translation warning\(s\) — see the console\.$/);
    warn.mockRestore();
  });
});
