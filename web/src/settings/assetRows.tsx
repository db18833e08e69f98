// The rows of the Assets category: the clean-up of unused media and the document asset folder
// rename. Both act at once, not through the draft.
import { useState } from 'react';
import { useTranslation } from 'react-i18next';
import { formatAssetSize } from '../asset-maintenance';
import { documentFolderName } from '../card-content/folderNames';
import { handlePath } from '../document-handle';
import type { DocumentSession } from '../document-state';
import { Dialog } from '../ui';
import type { SettingsRow } from './categories';
import { Row } from './Row';
import type { RowContext } from './rows';
import {
  checkOldFolderName,
  deleteUnusedMedia,
  renameDocumentAssetFolder,
  scanUnusedMedia,
  type CleanupPlan,
  type CleanupScope,
} from './assetCleanup';

const k = (key: string) => `settings.assets.${key}`;

function CleanupConfirmation({ plan, session, onDone }: { plan: CleanupPlan; session: DocumentSession; onDone: () => void }) {
  const { t, i18n } = useTranslation();
  const [deleting, setDeleting] = useState(false);
  const size = (bytes: number) => formatAssetSize(bytes, i18n.language);
  const scope = t(k(plan.scope === 'activeBoard' ? 'scopeActiveBoard' : 'scopeAllBoards'));
  const remove = async () => {
    setDeleting(true);
    const outcome = await deleteUnusedMedia(session, plan);
    setDeleting(false);
    if (outcome.kind === 'deleted') {
      session.notify(t(k('deleted'), { count: outcome.count }));
      onDone();
    } else if (outcome.kind === 'referencedAgain') {
      session.notify(t(k('referencedAgain')));
      onDone();
    } else {
      // The list stays, so the writer can try again.
      session.notify(t(k('deleteFailed')));
    }
  };
  return (
    <Dialog
      role="alertdialog"
      className="settings-cleanup-confirm"
      title={t(k('confirmTitle'))}
      description={t(k('confirmMessage'), { count: plan.files.length, scope, size: size(plan.totalBytes) })}
      onClose={() => {
        if (!deleting) onDone();
      }}
      footer={
        <>
          <button type="button" className="tm-button" data-initial-focus="" disabled={deleting} onClick={onDone}>
            {t('settings.cancel')}
          </button>
          <button type="button" className="tm-button tm-button-destructive" disabled={deleting} onClick={() => void remove()}>
            {deleting ? t(k('deleting')) : t(k('delete'))}
          </button>
        </>
      }
    >
      <p className="settings-muted">
        {t(k('assetsFolder'))}: <code>{plan.assetsDir}</code>
      </p>
      <ul className="settings-cleanup-files">
        {plan.files.map((f) => (
          <li key={f.relativePath}>
            <code>{f.relativePath}</code> <span className="settings-muted">{size(f.size)}</span>
          </li>
        ))}
      </ul>
    </Dialog>
  );
}

function CleanUnusedMedia({ session }: { session: DocumentSession }) {
  const { t } = useTranslation();
  const [scanning, setScanning] = useState<CleanupScope | null>(null);
  const [plan, setPlan] = useState<CleanupPlan | null>(null);
  const scan = async (scope: CleanupScope) => {
    setScanning(scope);
    try {
      const found = await scanUnusedMedia(session, scope);
      if (!found) return;
      if (found.files.length === 0) session.notify(t(k('noneFound')));
      else setPlan(found);
    } catch {
      session.notify(t(k('scanFailed')));
    } finally {
      setScanning(null);
    }
  };
  const button = (scope: CleanupScope, label: string, hint: string) => (
    <div className="settings-action">
      <button type="button" className="tm-button" disabled={scanning !== null} onClick={() => void scan(scope)}>
        {scanning === scope ? t(k('scanning')) : label}
      </button>
      <span className="settings-muted">{hint}</span>
    </div>
  );
  return (
    <>
      {button('activeBoard', t(k('cleanActive')), t(k('cleanActiveHint')))}
      {button('allBoards', t(k('cleanAll')), t(k('cleanAllHint')))}
      {plan ? <CleanupConfirmation plan={plan} session={session} onDone={() => setPlan(null)} /> : null}
    </>
  );
}

function RenameFolder({ session, current }: { session: DocumentSession; current: string }) {
  const { t } = useTranslation();
  const [typed, setTyped] = useState('');
  const [renaming, setRenaming] = useState(false);
  const rename = async () => {
    const check = checkOldFolderName(typed);
    if (check !== 'ok') {
      // Refused here: the backend never sees a path where one folder name belongs.
      session.notify(t(check === 'empty' ? 'media.documentFolder.enterOldName' : k('oneFolderOnly')));
      return;
    }
    setRenaming(true);
    try {
      if (await renameDocumentAssetFolder(session, typed)) setTyped('');
    } finally {
      setRenaming(false);
    }
  };
  return (
    <>
      <p className="settings-sample">
        {t(k('currentFolder'))}: <code>{current}</code>
      </p>
      <label className="settings-inline">
        <span>{t(k('oldFolder'))}</span>
        <input
          type="text"
          aria-label={t(k('oldFolder'))}
          value={typed}
          onChange={(e) => setTyped(e.currentTarget.value)}
        />
      </label>
      <button type="button" className="tm-button" disabled={renaming} onClick={() => void rename()}>
        {renaming ? t(k('renaming')) : t(k('renameFolder'))}
      </button>
    </>
  );
}

export function assetRows({ t, state, session }: RowContext): SettingsRow[] {
  const a = (key: string) => t(k(key));
  const handle = state.documentHandle;
  if (!handle) return [];
  const current = documentFolderName(handlePath(handle));
  return [
    {
      id: 'cleanUnusedMedia',
      texts: [a('cleanTitle'), a('cleanHint'), a('cleanActive'), a('cleanActiveHint'), a('cleanAll'), a('cleanAllHint')],
      render: () => (
        <Row title={a('cleanTitle')} hint={a('cleanHint')}>
          <CleanUnusedMedia session={session} />
        </Row>
      ),
    },
    {
      id: 'renameDocumentFolder',
      texts: [a('renameTitle'), a('renameHint'), a('currentFolder'), a('oldFolder'), a('renameFolder')],
      render: () => (
        <Row title={a('renameTitle')} hint={a('renameHint')}>
          <RenameFolder session={session} current={current} />
        </Row>
      ),
    },
  ];
}
