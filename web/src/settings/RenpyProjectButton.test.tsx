import { act, fireEvent, render, screen, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { AppProvider } from '../document-state';
import { readStoryExportPreferences } from '../story-export/storyExportPreferences';
import { createHarness, openIn, type Harness } from '../test/documentHarness';
import { openSettings, SettingsHost } from '.';

const DOCUMENT = `---
document_translation:
  source_language: en
  target_languages: [de]
---

# Plot

## Ideas

* The harbour sleeps. #story #story/start #type/ending

## Archive
`;

describe("Export Ren'Py project (all languages)", () => {
  let h: Harness;
  beforeEach(async () => {
    vi.spyOn(console, 'warn').mockImplementation(() => {});
    h = createHarness();
    await openIn(h, DOCUMENT, {}, '/docs/Tale.md');
    h.fake.answer('list_story_translation_files', () => ({ fileNames: [] }));
    h.fake.answer('dialog.open', () => '/games/tale');
    h.fake.answer('prepare_story_export_directory', ({ directory }: { directory: string }) => `${directory}/game`);
    h.fake.answer('inspect_story_export', () => ['script.rpy']);
    h.fake.answer('write_story_export_file', () => null);
    h.fake.answer('copy_assets_into_export', () => []);
    render(
      <AppProvider session={h.session}>
        <SettingsHost enabled />
      </AppProvider>,
    );
    act(() => openSettings('translation'));
  });
  afterEach(() => {
    h.dispose();
    localStorage.clear();
    vi.restoreAllMocks();
  });

  it('writes the project into a chosen folder, asks before replacing a script and remembers the folder', async () => {
    fireEvent.click(within(screen.getByRole('tabpanel')).getByRole('button', { name: "Export Ren'Py project (all languages)" }));
    await act(() => h.settle());
    const title = screen.getByText('Existing files (1)');
    const dialog = title.closest('[role="dialog"]') as HTMLElement;
    fireEvent.click(within(dialog).getByText('Replace all'));
    await act(() => h.settle());
    const written = h.fake.callsTo('write_story_export_file').map((a) => (a as { directory: string; relative: string }).relative);
    expect(written).toEqual(expect.arrayContaining(['script.rpy', 'tl/de/translations.rpy', 'tessmarch_languages.rpy']));
    expect(h.fake.callsTo('write_story_export_file').every((a) => (a as { directory: string }).directory === '/games/tale/game')).toBe(true);
    expect(readStoryExportPreferences('/docs/Tale.md').renpy.directory).toBe('/games/tale/game');
  });
});
