// Asks which existing files an export may replace; every offered file starts checked.
import { useState } from 'react';
import { useTranslation } from 'react-i18next';
import { Dialog } from '../../ui';
import type { StoryExportCollisions } from '../useStoryExport';

export interface KeepOrReplaceDialogProps {
  collisions: StoryExportCollisions;
  /** The paths to keep, or null for cancel. */
  onAnswer: (keep: string[] | null) => void;
}

export function KeepOrReplaceDialog({ collisions, onAnswer }: KeepOrReplaceDialogProps) {
  const { t } = useTranslation();
  const [replace, setReplace] = useState(() => new Set(collisions.paths));
  const toggle = (path: string) =>
    setReplace((current) => {
      const next = new Set(current);
      if (next.has(path)) next.delete(path);
      else next.add(path);
      return next;
    });
  return (
    <Dialog
      className="tm-story-export-keep"
      title={t('storyExport.keep.title', { count: collisions.paths.length })}
      description={t('storyExport.keep.hint')}
      onClose={() => onAnswer(null)}
      closeOnBackdrop
      footer={
        <>
          <button type="button" className="tm-button" data-initial-focus="" onClick={() => onAnswer(null)}>
            {t('storyExport.keep.cancel')}
          </button>
          <button type="button" className="tm-button" onClick={() => onAnswer([...collisions.paths])}>
            {t('storyExport.keep.keepAll')}
          </button>
          <button type="button" className="tm-button" onClick={() => onAnswer([])}>
            {t('storyExport.keep.replaceAll')}
          </button>
          <button type="button" className="tm-button tm-button-primary" onClick={() => onAnswer(collisions.paths.filter((p) => !replace.has(p)))}>
            {t('storyExport.keep.apply')}
          </button>
        </>
      }
    >
      <p className="tm-story-export-folder">{collisions.directory}</p>
      <ul className="tm-story-export-keep-list">
        {collisions.paths.map((path) => (
          <li key={path}>
            <label>
              <input type="checkbox" checked={replace.has(path)} onChange={() => toggle(path)} /> {path}
            </label>
          </li>
        ))}
      </ul>
    </Dialog>
  );
}
