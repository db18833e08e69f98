// "Export Ren'Py project (all languages)" in Story Translation: the project is written by the
// Ren'Py export action, which remembers the folder and asks before replacing files.
import { useState } from 'react';
import { handlePath } from '../document-handle/handles';
import type { DocumentSession } from '../document-state';
import { planStoryMedia } from '../story-export/storyMedia';
import { KeepOrReplaceDialog } from '../story-export/ui/KeepOrReplaceDialog';
import { useStoryExport } from '../story-export/useStoryExport';
import { exportRenpyProjectAllLanguages, type RenpyProjectRunner } from './renpyProjectExport';

export function RenpyProjectButton({ session, tr }: { session: DocumentSession; tr: (key: string) => string }) {
  const state = session.getState();
  const documentPath = handlePath(state.documentHandle) || null;
  const boardName = state.boards[state.activeBoard]?.name ?? '';
  const action = useStoryExport('renpy', documentPath);
  const [busy, setBusy] = useState(false);
  const runner: RenpyProjectRunner = async ({ files, source, documentPath: path }) => {
    const result = await action.exportBundle({ files, assets: { copies: planStoryMedia(source).copies, documentPath: path, boardName } });
    return result ? { files: files.length, directory: result.directory, kept: result.kept.length, missing: result.missing.length } : null;
  };
  const run = async () => {
    setBusy(true);
    try {
      const message = await exportRenpyProjectAllLanguages(session.getState(), { runner });
      if (message !== null) session.notify(message);
    } finally {
      setBusy(false);
    }
  };
  return (
    <div className="settings-action">
      <button type="button" className="tm-button" disabled={busy || action.busy} onClick={() => void run()}>
        {busy || action.busy ? tr('renpyExporting') : tr('renpyExport')}
      </button>
      <span className="settings-muted">{tr('renpyExportHint')}</span>
      {action.error ? <span className="settings-warning" role="alert">{action.error}</span> : null}
      {action.collisions && <KeepOrReplaceDialog key={action.collisions.paths.join('\n')} collisions={action.collisions} onAnswer={action.answer} />}
    </div>
  );
}
