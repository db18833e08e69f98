// The settings dialog's Export category edits the story export destinations with the story
// export's own store and editor.
import { STORY_EXPORT_FORMATS, readStoryExportPreferences, writeStoryExportPreferences, type StoryExportPreferences } from '../story-export/storyExportPreferences';
import { ExportDestinationsSection } from '../story-export/ui/ExportDestinationsSection';
import { bindExportDestinations } from './exportDestinations';

export function bindStoryExportDestinations(): void {
  bindExportDestinations<StoryExportPreferences>({
    read: (documentPath) => readStoryExportPreferences(documentPath),
    write: (documentPath, value) => writeStoryExportPreferences(documentPath, value),
    folders: (value) => STORY_EXPORT_FORMATS.flatMap((format) => (value[format].directory ? [value[format].directory] : [])),
    Editor: ExportDestinationsSection,
  });
}
