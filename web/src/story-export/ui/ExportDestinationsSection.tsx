// The settings dialog's "Export destinations": one folder, media choice and overwrite policy
// per story format. It edits the dialog's copy; the dialog stores it when Settings is saved.
import { useState } from 'react';
import { useTranslation } from 'react-i18next';
import { errorMessage, invoke, openFileDialog } from '../../bridge';
import { useCommandContribution } from '../../command-palette/contributions';
import type { PaletteCommand } from '../../command-palette/types';
import {
  MEDIA_OVERWRITE_POLICIES,
  STORY_EXPORT_FORMATS,
  withStoryExportDestination,
  type StoryExportDestination,
  type StoryExportFormat,
  type StoryExportPreferences,
} from '../storyExportPreferences';

export interface ExportDestinationsSectionProps {
  value: StoryExportPreferences;
  onChange: (next: StoryExportPreferences) => void;
}

export function ExportDestinationsSection({ value, onChange }: ExportDestinationsSectionProps) {
  const { t } = useTranslation();
  const [error, setError] = useState<string | null>(null);
  const change = (format: StoryExportFormat, patch: Partial<StoryExportDestination>) => onChange(withStoryExportDestination(value, format, patch));
  const formatName = (format: StoryExportFormat) => t(`storyExport.formats.${format}`);

  const choose = async (format: StoryExportFormat) => {
    setError(null);
    try {
      const current = value[format].directory;
      const picked = await openFileDialog({
        directory: true,
        title: t('storyExport.chooseFolderTitle', { format: formatName(format) }),
        ...(current ? { defaultPath: current } : {}),
      });
      if (picked === null) return;
      const directory = await invoke('prepare_story_export_directory', { directory: picked, renpy: format === 'renpy' });
      change(format, { directory });
    } catch (failure) {
      setError(t('storyExport.errors.folder', { error: errorMessage(failure) }));
    }
  };
  const open = async (format: StoryExportFormat) => {
    const directory = value[format].directory;
    if (!directory) return;
    setError(null);
    try {
      await invoke('open_story_export_directory', { directory });
    } catch (failure) {
      setError(t('storyExport.errors.folder', { error: errorMessage(failure) }));
    }
  };

  useCommandContribution('settings.exportDestinations', (): PaletteCommand[] =>
    STORY_EXPORT_FORMATS.flatMap((format): PaletteCommand[] => {
      const format_ = formatName(format);
      const entry = (id: string, title: string, run: () => void, available = () => true): PaletteCommand => ({ id, title, section: 'document', isAvailable: available, run });
      return [
        entry(`settings.export.${format}.choose`, t('storyExport.palette.choose', { format: format_ }), () => void choose(format)),
        entry(`settings.export.${format}.open`, t('storyExport.palette.open', { format: format_ }), () => void open(format), () => value[format].directory !== null),
        entry(`settings.export.${format}.clear`, t('storyExport.palette.clear', { format: format_ }), () => change(format, { directory: null }), () => value[format].directory !== null),
        entry(`settings.export.${format}.media`, t('storyExport.palette.media', { format: format_ }), () => change(format, { includeMedia: !value[format].includeMedia })),
        ...MEDIA_OVERWRITE_POLICIES.map((policy) =>
          entry(
            `settings.export.${format}.media.${policy}`,
            t('storyExport.palette.mediaPolicy', { format: format_, policy: t(`storyExport.policies.${policy}`) }),
            () => change(format, { mediaOverwrite: policy }),
            () => value[format].includeMedia,
          ),
        ),
      ];
    }),
  );

  return (
    <section className="tm-export-destinations" aria-labelledby="tm-export-destinations-title">
      <h3 id="tm-export-destinations-title">{t('storyExport.destinations.title')}</h3>
      {STORY_EXPORT_FORMATS.map((format) => {
        const destination = value[format];
        const mediaId = `tm-export-media-${format}`;
        return (
          <fieldset key={format} className="tm-export-destination" data-format={format}>
            <legend>{formatName(format)}</legend>
            <div className="tm-story-export-buttons">
              <button type="button" className="tm-button" onClick={() => void choose(format)}>{t('storyExport.destinations.choose')}</button>
              <button type="button" className="tm-button" disabled={!destination.directory} onClick={() => void open(format)}>{t('storyExport.openFolder')}</button>
              <button type="button" className="tm-button" disabled={!destination.directory} onClick={() => change(format, { directory: null })}>{t('storyExport.destinations.clear')}</button>
            </div>
            <p className="tm-story-export-folder">{destination.directory ?? t('storyExport.noFolder')}</p>
            <label>
              <input type="checkbox" checked={destination.includeMedia} onChange={(e) => change(format, { includeMedia: e.target.checked })} />{' '}
              {t('storyExport.destinations.includeMedia')}
            </label>
            <label htmlFor={mediaId}>{t('storyExport.destinations.existingMedia')}</label>{' '}
            <select
              id={mediaId}
              value={destination.mediaOverwrite}
              disabled={!destination.includeMedia}
              onChange={(e) => change(format, { mediaOverwrite: e.target.value as StoryExportDestination['mediaOverwrite'] })}
            >
              {MEDIA_OVERWRITE_POLICIES.map((policy) => (
                <option key={policy} value={policy}>{t(`storyExport.policies.${policy}`)}</option>
              ))}
            </select>
            {format === 'renpy' && <p className="tm-export-destination-hint">{t('storyExport.destinations.renpyHint')}</p>}
            {!destination.includeMedia && <p className="tm-export-destination-hint">{t('storyExport.destinations.noMediaHint')}</p>}
          </fieldset>
        );
      })}
      {error && <p className="tm-story-export-error" role="alert">{error}</p>}
      <p className="tm-export-destination-note">{t('storyExport.destinations.note')}</p>
    </section>
  );
}
