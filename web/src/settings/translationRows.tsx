// The rows of the Story Translation category: the languages of the translation files and the
// link ids that tie cards to them. Changes reach the document at once.
import { useState } from 'react';
import type { DocumentSettings } from '../document';
import { cleanLanguageCode } from '../document/documentTranslation';
import type { SettingsRow } from './categories';
import { Checkbox, Row } from './Row';
import type { RowContext } from './rows';
import { assignMissingLinkIds } from './translationIds';
import { writeTranslationFiles } from './translationJson';
import { RenpyProjectButton } from './RenpyProjectButton';
import type { DocumentSession } from '../document-state';

const k = (key: string) => `settings.translation.${key}`;

type Translation = DocumentSettings['documentTranslation'];

/** The targets after adding a typed code: null when it is no language code. */
export function addTargetLanguage(translation: Translation, typed: string): string[] | null {
  const code = cleanLanguageCode(typed);
  if (code === null) return null;
  if (code === translation.sourceLanguage || translation.targetLanguages.includes(code)) return translation.targetLanguages;
  return [...translation.targetLanguages, code];
}

/** A new source language, also dropped from the targets; null when it is no language code. */
export function withSourceLanguage(translation: Translation, typed: string): Translation | null {
  const code = cleanLanguageCode(typed);
  if (code === null) return null;
  return { ...translation, sourceLanguage: code, targetLanguages: translation.targetLanguages.filter((l) => l !== code) };
}

function SourceField({ translation, label, onChange }: { translation: Translation; label: string; onChange: (t: Translation) => void }) {
  const [text, setText] = useState<string | null>(null);
  return (
    <input
      type="text"
      aria-label={label}
      placeholder="en"
      value={text ?? translation.sourceLanguage}
      onChange={(e) => {
        setText(e.currentTarget.value);
        const next = withSourceLanguage(translation, e.currentTarget.value);
        if (next) onChange(next);
      }}
      onBlur={() => setText(null)}
    />
  );
}

function TargetLanguages({ translation, onChange, tr }: { translation: Translation; onChange: (t: Translation) => void; tr: (key: string, values?: Record<string, unknown>) => string }) {
  const [text, setText] = useState('');
  const [invalid, setInvalid] = useState(false);
  const add = () => {
    const targets = addTargetLanguage(translation, text);
    if (targets === null) {
      setInvalid(true);
      return;
    }
    setInvalid(false);
    setText('');
    if (targets !== translation.targetLanguages) onChange({ ...translation, targetLanguages: targets });
  };
  return (
    <>
      <ul className="settings-chips">
        {translation.targetLanguages.map((lang) => (
          <li key={lang} className="settings-chip">
            <span>{lang}</span>
            <button
              type="button"
              className="tm-button"
              aria-label={tr('remove', { lang })}
              onClick={() => onChange({ ...translation, targetLanguages: translation.targetLanguages.filter((l) => l !== lang) })}
            >
              ×
            </button>
          </li>
        ))}
      </ul>
      <input
        type="text"
        aria-label={tr('targets')}
        placeholder={tr('targetPlaceholder')}
        value={text}
        onChange={(e) => {
          setText(e.currentTarget.value);
          setInvalid(false);
        }}
        onKeyDown={(e) => {
          if (e.key !== 'Enter') return;
          e.preventDefault();
          add();
        }}
      />
      <button type="button" className="tm-button" onClick={add}>
        {tr('add')}
      </button>
      {invalid ? (
        <p className="settings-warning" role="alert">
          {tr('invalidCode')}
        </p>
      ) : null}
    </>
  );
}

function WriteJsonButton({ session, tr }: { session: DocumentSession; tr: (key: string) => string }) {
  const [busy, setBusy] = useState(false);
  const run = async () => {
    setBusy(true);
    try {
      session.notify(await writeTranslationFiles(session.getState()));
    } finally {
      setBusy(false);
    }
  };
  return (
    <div className="settings-action">
      <button type="button" className="tm-button" disabled={busy} onClick={() => void run()}>
        {busy ? tr('writing') : tr('writeJson')}
      </button>
      <span className="settings-muted">{tr('writeJsonHint')}</span>
    </div>
  );
}

export function translationRows({ t, state, dispatch, session }: RowContext): SettingsRow[] {
  const tr = (key: string, values?: Record<string, unknown>) => t(k(key), values);
  const translation = state.settings.documentTranslation;
  const apply = (documentTranslation: Translation) => dispatch({ type: 'UPDATE_SETTINGS', settings: { documentTranslation } });
  const assign = () => {
    const result = assignMissingLinkIds(session.getState().boards);
    if (result.count === 0) {
      session.notify(tr('allAssigned'));
      return;
    }
    dispatch({ type: 'REPLACE_BOARDS_AFTER_ASSET_REWRITE', boards: result.boards });
    session.notify(tr('assigned', { count: result.count }));
  };
  return [
    {
      id: 'sourceLanguage',
      texts: [tr('source'), tr('sourceHint')],
      render: () => (
        <Row title={tr('source')} hint={tr('sourceHint')}>
          <SourceField translation={translation} label={tr('source')} onChange={apply} />
        </Row>
      ),
    },
    {
      id: 'targetLanguages',
      texts: [tr('targets'), tr('targetsHint'), ...translation.targetLanguages],
      render: () => (
        <Row title={tr('targets')} hint={tr('targetsHint')}>
          <TargetLanguages translation={translation} onChange={apply} tr={tr} />
        </Row>
      ),
    },
    {
      id: 'autoAssignLinkIds',
      texts: [tr('autoAssign'), tr('autoAssignHint')],
      render: () => (
        <Row title={tr('autoAssign')} hint={tr('autoAssignHint')}>
          <Checkbox label={tr('autoAssign')} checked={translation.autoAssignLinkIds} onChange={(on) => apply({ ...translation, autoAssignLinkIds: on })} />
        </Row>
      ),
    },
    {
      id: 'translationFiles',
      texts: [tr('filesTitle'), tr('assignIds'), tr('assignIdsHint'), tr('writeJson'), tr('writeJsonHint'), tr('renpyExport'), tr('renpyExportHint')],
      render: () => (
        <Row title={tr('filesTitle')}>
          <div className="settings-action">
            <button type="button" className="tm-button" onClick={assign}>
              {tr('assignIds')}
            </button>
            <span className="settings-muted">{tr('assignIdsHint')}</span>
          </div>
          <WriteJsonButton session={session} tr={tr} />
          <RenpyProjectButton session={session} tr={tr} />
        </Row>
      ),
    },
  ];
}
