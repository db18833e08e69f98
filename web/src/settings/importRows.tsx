// The Import category: a file or the clipboard read into a pending import, previewed, then
// appended to the document as new boards. It acts at once, not through the draft.
import { useState } from 'react';
import { useTranslation } from 'react-i18next';
import type { DocumentSession } from '../document-state';
import { ImportPreview } from '../import/ImportPreview';
import { appendPendingImport, importFromClipboard, importFromFile, type ImportOutcome, type PendingImport } from '../import/importFlow';
import type { SettingsRow } from './categories';
import { Row } from './Row';
import type { RowContext } from './rows';

type Busy = 'file' | 'clipboard' | null;

function ImportControls({ session, dispatch }: { session: DocumentSession; dispatch: RowContext['dispatch'] }) {
  const { t } = useTranslation();
  const [busy, setBusy] = useState<Busy>(null);
  const [pending, setPending] = useState<PendingImport | null>(null);
  const run = async (kind: Exclude<Busy, null>, read: () => Promise<ImportOutcome>) => {
    setBusy(kind);
    try {
      const outcome = await read();
      if (outcome.kind === 'pending') setPending(outcome.pending);
      else if (outcome.kind === 'message') session.notify(outcome.text);
    } finally {
      setBusy(null);
    }
  };
  const append = () => {
    if (!pending) return;
    const { action, message } = appendPendingImport(pending);
    dispatch(action);
    session.notify(message);
    setPending(null);
  };
  const button = (kind: Exclude<Busy, null>, label: string, busyLabel: string, hint: string, read: () => Promise<ImportOutcome>) => (
    <div className="settings-action">
      <button type="button" className="tm-button" disabled={busy !== null} onClick={() => void run(kind, read)}>
        {busy === kind ? busyLabel : label}
      </button>
      <span className="settings-muted">{hint}</span>
    </div>
  );
  return (
    <>
      {button('file', t('import.fromFile'), t('import.readingFile'), t('import.fromFileHint'), () => importFromFile())}
      {button('clipboard', t('import.fromClipboard'), t('import.readingClipboard'), t('import.fromClipboardHint'), () => importFromClipboard())}
      {pending ? <ImportPreview pending={pending} onAppend={append} onCancel={() => setPending(null)} /> : null}
    </>
  );
}

export function importRows({ t, session, dispatch }: RowContext): SettingsRow[] {
  return [
    {
      id: 'import',
      texts: [t('import.sectionTitle'), t('import.sectionHint'), t('import.fromFile'), t('import.fromClipboard')],
      render: () => (
        <Row title={t('import.sectionTitle')} hint={t('import.sectionHint')}>
          <ImportControls session={session} dispatch={dispatch} />
        </Row>
      ),
    },
  ];
}
