// One format's export action for one document: picks and remembers the folder, runs the
// export and holds the question about existing files while it waits for an answer.
import { useCallback, useEffect, useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { errorMessage, invoke, openFileDialog } from '../bridge';
import type { StoryExportBundle } from './playModeJson';
import { runStoryExport, type StoryExportRunResult } from './runStoryExport';
import {
  readStoryExportPreferences,
  useStoryExportPreferences,
  withStoryExportDestination,
  writeStoryExportPreferences,
  type StoryExportDestination,
  type StoryExportFormat,
} from './storyExportPreferences';

export interface StoryExportCollisions {
  directory: string;
  paths: string[];
}

export interface StoryExportAction {
  preference: StoryExportDestination;
  busy: boolean;
  error: string | null;
  result: StoryExportRunResult | null;
  /** The remembered folder. */
  directory: string | null;
  /** The folder of the run under way or last finished. */
  targetDirectory: string | null;
  /** Existing files waiting for the writer's decision. */
  collisions: StoryExportCollisions | null;
  /** The offered paths to keep, or null to cancel the run. */
  answer: (selection: string[] | null) => void;
  /** The run's result; null when it was ignored, cancelled, failed or overtaken. */
  exportBundle: (bundle: StoryExportBundle, chooseFolder?: boolean) => Promise<StoryExportRunResult | null>;
  openFolder: () => Promise<void>;
}

export function useStoryExport(
  format: StoryExportFormat,
  documentPath: string | null,
  preferenceOverride?: StoryExportDestination,
  enabled = true,
): StoryExportAction {
  const { t } = useTranslation();
  const stored = useStoryExportPreferences(documentPath)[format];
  const preference = preferenceOverride ?? stored;
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const [result, setResult] = useState<StoryExportRunResult | null>(null);
  const [targetDirectory, setTargetDirectory] = useState<string | null>(null);
  const [collisions, setCollisions] = useState<StoryExportCollisions | null>(null);
  const generation = useRef(0);
  const busyRef = useRef(false);
  const pendingAnswer = useRef<((selection: string[] | null) => void) | null>(null);

  // A new document or format starts afresh; the older run's later steps then change nothing.
  useEffect(() => {
    generation.current += 1;
    busyRef.current = false;
    pendingAnswer.current?.(null);
    pendingAnswer.current = null;
    setBusy(false);
    setError(null);
    setResult(null);
    setCollisions(null);
    setTargetDirectory(null);
  }, [format, documentPath]);

  const answer = useCallback((selection: string[] | null) => {
    const resolve = pendingAnswer.current;
    pendingAnswer.current = null;
    setCollisions(null);
    resolve?.(selection);
  }, []);

  const exportBundle = useCallback(
    async (bundle: StoryExportBundle, chooseFolder = false): Promise<StoryExportRunResult | null> => {
      if (busyRef.current || !enabled) return null;
      const run = ++generation.current;
      const current = () => generation.current === run;
      busyRef.current = true;
      setBusy(true);
      setError(null);
      setResult(null);
      try {
        let picked: string | null = preference.directory;
        const choosing = chooseFolder || picked === null;
        if (choosing) {
          picked = await openFileDialog({
            directory: true,
            title: t('storyExport.chooseFolderTitle', { format: t(`storyExport.formats.${format}`) }),
            ...(preference.directory ? { defaultPath: preference.directory } : {}),
          });
          if (!current() || picked === null) return null;
        }
        const directory = await invoke('prepare_story_export_directory', { directory: picked!, renpy: format === 'renpy' });
        if (!current()) return null;
        setTargetDirectory(directory);
        const askKeep = (paths: string[], dir: string) =>
          new Promise<string[] | null>((resolve) => {
            if (!current()) return resolve(null);
            pendingAnswer.current = resolve;
            setCollisions({ directory: dir, paths });
          });
        const outcome = await runStoryExport(directory, bundle, preference, askKeep);
        if (!current() || outcome === null) return null;
        setResult(outcome);
        if (choosing && !chooseFolder && !preferenceOverride) {
          const stored = readStoryExportPreferences(documentPath);
          if (!writeStoryExportPreferences(documentPath, withStoryExportDestination(stored, format, { directory }))) {
            setError(t('storyExport.errors.savePreferences'));
          }
        }
        return outcome;
      } catch (failure) {
        if (current()) setError(t('storyExport.errors.failed', { error: errorMessage(failure) }));
        return null;
      } finally {
        if (current()) {
          busyRef.current = false;
          setBusy(false);
          setCollisions(null);
        }
      }
    },
    [enabled, preference, preferenceOverride, format, documentPath, t],
  );

  const openFolder = useCallback(async () => {
    const directory = preference.directory ?? targetDirectory;
    if (!directory) return;
    try {
      await invoke('open_story_export_directory', { directory });
    } catch (failure) {
      setError(t('storyExport.errors.folder', { error: errorMessage(failure) }));
    }
  }, [preference.directory, targetDirectory, t]);

  return { preference, busy, error, result, directory: preference.directory, targetDirectory, collisions, answer, exportBundle, openFolder };
}
