// The settings dialog's "Export Ren'Py project (all languages)": the base script, one
// translation per target language and the language picker, through the Ren'Py export run.
import { useState } from 'react';
import { useTranslation } from 'react-i18next';
import type { PlayDocument } from '../../story/playDocument';
import type { StoryMediaCopy } from '../storyMedia';
import { planStoryMedia } from '../storyMedia';
import { exportRenpyProject } from '../renpyProject';
import type { StoryExportDestination } from '../storyExportPreferences';
import { useStoryExport } from '../useStoryExport';
import { KeepOrReplaceDialog } from './KeepOrReplaceDialog';

export interface RenpyProjectSources {
  source: PlayDocument;
  translations: { lang: string; doc: PlayDocument }[];
  sourceLanguage?: string;
}

export interface RenpyProjectExportActionProps {
  documentPath: string | null;
  boardName: string;
  targetLanguages: readonly string[];
  /** Analyses the document's boards once in the source language and once per target language. */
  analyse: () => Promise<RenpyProjectSources>;
  /** The dialog's Ren'Py destination. */
  preference: StoryExportDestination;
  /** Told the folder a run used when the destination had none. */
  onFolderUsed: (directory: string) => void;
}

type Outcome = { kind: 'message'; text: string } | { kind: 'error'; text: string };

function failureText(failure: unknown, fallback: string): string {
  if (failure instanceof Error && failure.message) return failure.message;
  if (failure && typeof failure === 'object' && typeof (failure as { message?: unknown }).message === 'string') return (failure as { message: string }).message;
  return fallback;
}

export function RenpyProjectExportAction(props: RenpyProjectExportActionProps) {
  const { t } = useTranslation();
  const action = useStoryExport('renpy', props.documentPath, props.preference);
  const [outcome, setOutcome] = useState<Outcome | null>(null);
  const [preparing, setPreparing] = useState(false);
  const start = async () => {
    if (action.busy || preparing) return;
    setOutcome(null);
    if (props.targetLanguages.length === 0) {
      setOutcome({ kind: 'error', text: t('storyExport.project.noLanguages') });
      return;
    }
    setPreparing(true);
    try {
      const sources = await props.analyse();
      const project = exportRenpyProject(sources.source, sources.translations, sources.sourceLanguage ? { sourceLanguage: sources.sourceLanguage } : {});
      for (const warning of project.warnings) console.warn('Ren\'Py translation warning', warning);
      const copies: StoryMediaCopy[] = planStoryMedia(sources.source).copies;
      const hadFolder = props.preference.directory !== null;
      setPreparing(false);
      const result = await action.exportBundle({ files: project.files, assets: { copies, documentPath: props.documentPath, boardName: props.boardName } });
      if (!result) return;
      if (!hadFolder) props.onFolderUsed(result.directory);
      if (result.kept.length > 0 || result.missing.length > 0) {
        setOutcome({ kind: 'message', text: t('storyExport.finished', { kept: result.kept.length, missing: result.missing.length }) });
      } else if (project.warnings.length > 0) {
        setOutcome({ kind: 'message', text: t('storyExport.project.warnings', { count: project.warnings.length }) });
      } else {
        setOutcome({ kind: 'message', text: t('storyExport.project.exported', { files: project.files.length, dir: result.directory }) });
      }
    } catch (failure) {
      setOutcome({ kind: 'error', text: failureText(failure, t('storyExport.project.failed')) });
    } finally {
      setPreparing(false);
    }
  };

  return (
    <div className="tm-renpy-project-export">
      <button type="button" className="tm-button" disabled={action.busy || preparing} onClick={() => void start()}>
        {action.busy || preparing ? t('storyExport.exporting') : t('storyExport.project.action')}
      </button>
      <p className="tm-export-destination-hint">{t('storyExport.project.hint')}</p>
      {action.error && <p className="tm-story-export-error" role="alert">{action.error}</p>}
      {outcome && (
        <p className={outcome.kind === 'error' ? 'tm-story-export-error' : 'tm-story-export-result'} role={outcome.kind === 'error' ? 'alert' : 'status'}>
          {outcome.text}
        </p>
      )}
      {action.collisions && <KeepOrReplaceDialog key={action.collisions.paths.join('\n')} collisions={action.collisions} onAnswer={action.answer} />}
    </div>
  );
}
