// The export buttons of one format in play mode's code panels, with the remembered folder,
// the outcome of the last run and the question about existing files.
import { useTranslation } from 'react-i18next';
import { useCommandContribution } from '../../command-palette/contributions';
import type { PaletteCommand } from '../../command-palette/types';
import type { StoryExportBundle } from '../playModeJson';
import type { StoryExportFormat } from '../storyExportPreferences';
import type { StoryExportAction } from '../useStoryExport';
import { KeepOrReplaceDialog } from './KeepOrReplaceDialog';

export interface StoryExportControlsProps {
  format: StoryExportFormat;
  action: StoryExportAction;
  /** Built when a run starts, so an idle panel does no extra work. */
  bundle: () => StoryExportBundle;
}

export function StoryExportControls({ format, action, bundle }: StoryExportControlsProps) {
  const { t } = useTranslation();
  const formatName = t(`storyExport.formats.${format}`);
  const { preference, busy, result, error } = action;
  const folder = action.directory ?? action.targetDirectory;

  useCommandContribution(`storyExport.${format}`, (): PaletteCommand[] => {
    const idle = () => !busy;
    const commands: PaletteCommand[] = [
      { id: `story.export.${format}`, title: t('storyExport.palette.export', { format: formatName }), section: 'story', isAvailable: idle, run: () => void action.exportBundle(bundle()) },
      { id: `story.export.${format}.to`, title: t('storyExport.palette.exportTo', { format: formatName }), section: 'story', isAvailable: idle, run: () => void action.exportBundle(bundle(), true) },
    ];
    if (folder) {
      commands.push({ id: `story.export.${format}.open`, title: t('storyExport.palette.open', { format: formatName }), section: 'story', isAvailable: idle, run: () => void action.openFolder() });
    }
    return commands;
  });

  return (
    <div className="tm-story-export-controls" data-format={format}>
      <div className="tm-story-export-buttons">
        <button type="button" className="tm-button" disabled={busy} onClick={() => void action.exportBundle(bundle())}>
          {busy ? t('storyExport.exporting') : t('storyExport.export')}
        </button>
        <button type="button" className="tm-button" disabled={busy} onClick={() => void action.exportBundle(bundle(), true)}>
          {t('storyExport.exportTo')}
        </button>
        <button type="button" className="tm-button" disabled={!folder} onClick={() => void action.openFolder()}>
          {t('storyExport.openFolder')}
        </button>
        <span className="tm-story-export-media">
          {preference.includeMedia ? t('storyExport.withMedia', { policy: t(`storyExport.policies.${preference.mediaOverwrite}`) }) : t('storyExport.withoutMedia')}
        </span>
      </div>
      <p className="tm-story-export-folder">{action.directory ?? t('storyExport.noFolder')}</p>
      {error && <p className="tm-story-export-error" role="alert">{error}</p>}
      {result && (
        <div className="tm-story-export-result" role="status">
          <p>{t('storyExport.finished', { kept: result.kept.length, missing: result.missing.length })}</p>
          <p className="tm-story-export-folder">{result.directory}</p>
          {result.missing.length > 0 && <p className="tm-story-export-missing">{result.missing.join(', ')}</p>}
        </div>
      )}
      {action.collisions && <KeepOrReplaceDialog key={action.collisions.paths.join('\n')} collisions={action.collisions} onAnswer={action.answer} />}
    </div>
  );
}
