// Renaming a recent project or session: the new name is planned while it is typed, the dialog
// shows what moves with the file, and carries out the plan it showed.
import { useEffect, useRef, useState, type FormEvent } from 'react';
import { useTranslation } from 'react-i18next';
import { errorMessage, type DocumentHandle, type RenamePlan } from '../bridge';
import { handlePath } from '../document-handle';
import { renameProject, requestRenamePlan, rewriteRenamedDocument } from '../projects';
import { Dialog } from '../ui';

export const RENAME_PLAN_DELAY_MS = 150;

export interface RenameProjectDialogProps {
  handle: DocumentHandle;
  onClose: () => void;
  onRenamed: (renamed: DocumentHandle) => void;
  onRunning: (running: boolean) => void;
}

type PlanResult = { name: string; attempt: number } & ({ plan: RenamePlan; error?: undefined } | { plan?: undefined; error: string });

/** The file name of a path and how it splits into base name and extension. */
export function splitRenameName(path: string): { fileName: string; base: string; extension: string; isSession: boolean } {
  const cut = Math.max(path.lastIndexOf('/'), path.lastIndexOf('\\'));
  const fileName = path.slice(cut + 1);
  const isSession = /\.session\.json$/i.test(fileName);
  const extension = fileName.slice(fileName.length - (isSession ? 13 : 3));
  return { fileName, base: fileName.slice(0, fileName.length - extension.length), extension, isSession };
}

function shownPath(path: string, folder: string): string {
  return folder !== '' && path.startsWith(folder) ? path.slice(folder.length) : path;
}

export function RenameProjectDialog({ handle, onClose, onRenamed, onRunning }: RenameProjectDialogProps) {
  const { t } = useTranslation();
  const path = handlePath(handle);
  const { base, extension, isSession } = splitRenameName(path);
  const folder = path.slice(0, Math.max(path.lastIndexOf('/'), path.lastIndexOf('\\')) + 1);
  const [name, setName] = useState(base);
  const [planResult, setPlanResult] = useState<PlanResult | null>(null);
  const [shownPlan, setShownPlan] = useState<RenamePlan | null>(null);
  const [attempt, setAttempt] = useState(0);
  const [updatePaths, setUpdatePaths] = useState(true);
  const [running, setRunning] = useState(false);
  const [submitError, setSubmitError] = useState('');
  const requests = useRef(0);
  const field = useRef<HTMLInputElement>(null);

  const unchanged = name === base;
  const blank = name.trim() === '';
  const current = planResult && planResult.name === name && planResult.attempt === attempt ? planResult : null;
  const currentPlan = current?.plan ?? null;
  const currentError = current?.error ?? null;
  const stale = currentError !== null || unchanged || blank;
  const pathsFound =
    shownPlan !== null && shownPlan.documentContent !== null && rewriteRenamedDocument(shownPlan.documentContent, shownPlan.sourcePath, shownPlan.targetPath) !== shownPlan.documentContent;

  // Only the newest request's answer counts, and only for the name and attempt it was made for.
  useEffect(() => {
    const request = ++requests.current;
    if (name.trim() === '' || name === base) return;
    const planned = { name, attempt };
    const timer = setTimeout(() => {
      requestRenamePlan(handle, name).then(
        (plan) => {
          if (request !== requests.current) return;
          setPlanResult({ ...planned, plan });
          setShownPlan(plan);
        },
        (error: unknown) => {
          if (request !== requests.current) return;
          setPlanResult({ ...planned, error: errorMessage(error) });
        },
      );
    }, RENAME_PLAN_DELAY_MS);
    return () => clearTimeout(timer);
  }, [name, attempt, base, handle]);

  // The whole name selected, once the dialog has given the field focus.
  useEffect(() => {
    field.current?.select();
    const frame = requestAnimationFrame(() => field.current?.select());
    return () => cancelAnimationFrame(frame);
  }, []);

  // The dialog says it is busy while the rename runs.
  useEffect(() => {
    const dialog = field.current?.closest('[role="dialog"]');
    if (!dialog) return;
    if (running) dialog.setAttribute('aria-busy', 'true');
    else dialog.removeAttribute('aria-busy');
  }, [running]);

  const submit = async (event?: FormEvent) => {
    event?.preventDefault();
    if (running || blank || unchanged || currentError !== null) return;
    setRunning(true);
    onRunning(true);
    setSubmitError('');
    try {
      // The answer for this name may still be outstanding: plan it now.
      const plan = currentPlan ?? (await requestRenamePlan(handle, name));
      onRenamed(await renameProject(plan, updatePaths));
    } catch (error) {
      setSubmitError(errorMessage(error));
      setAttempt((a) => a + 1);
      requestAnimationFrame(() => field.current?.focus());
    } finally {
      setRunning(false);
      onRunning(false);
    }
  };

  const alert = submitError !== '' ? submitError : currentError;

  return (
    <Dialog
      title={t('welcome.renameTitle')}
      titleId="rename-project-title"
      className="rename-project-dialog"
      escapeFromFields
      closeOnBackdrop
      onClose={() => {
        if (!running) onClose();
      }}
      footer={
        <>
          <button type="button" className="tm-button" disabled={running} onClick={onClose}>
            {t('common.cancel')}
          </button>
          <button type="submit" form="rename-project-form" className="tm-button tm-button-primary" disabled={running || unchanged || blank || currentError !== null}>
            {running ? t('welcome.renaming') : t('welcome.rename')}
          </button>
        </>
      }
    >
      <form id="rename-project-form" className="rename-project-form" onSubmit={(e) => void submit(e)}>
        <label className="rename-project-label" htmlFor="rename-project-name">
          {t('welcome.renameName')}
        </label>
        <div className="rename-project-name-row">
          <input
            ref={field}
            id="rename-project-name"
            data-initial-focus=""
            type="text"
            value={name}
            disabled={running}
            autoCapitalize="off"
            autoCorrect="off"
            spellCheck={false}
            onChange={(e) => {
              setName(e.target.value);
              setSubmitError('');
            }}
          />
          <span className="rename-project-extension">{extension}</span>
        </div>
        <p className="rename-project-hint">{t(isSession ? 'welcome.renameSessionHint' : 'welcome.renameProjectHint')}</p>
        {shownPlan && (
          <div className="rename-project-affected" style={stale ? { opacity: 0.5 } : undefined}>
            <h3>{t('welcome.renameAffected')}</h3>
            <ul aria-label={t('welcome.renameAffected')}>
              {shownPlan.moves.map((move) => (
                <li key={`${move.kind}:${move.source}`}>
                  <span className="rename-project-kind">{t(`welcome.renameKinds.${move.kind}`)}</span>
                  <span className="rename-project-move">
                    {shownPath(move.source, folder)} → {shownPath(move.target, folder)}
                  </span>
                </li>
              ))}
            </ul>
          </div>
        )}
        {!isSession && (
          <label className="rename-project-update">
            <input type="checkbox" checked={updatePaths} disabled={running} onChange={(e) => setUpdatePaths(e.target.checked)} />
            <span>
              {t('welcome.renameUpdatePaths')}
              {shownPlan && <small>{t(pathsFound ? 'welcome.renameUpdatePathsFound' : 'welcome.renameUpdatePathsNone')}</small>}
            </span>
          </label>
        )}
        {alert !== null && (
          <p className="rename-project-alert" role="alert">
            {alert}
          </p>
        )}
      </form>
    </Dialog>
  );
}
