// The play editor: the current beat's card, as raw source or as the translation being played,
// edited in a modal dialog and saved through the document window without leaving play mode.
import { useEffect, useRef, useState, type KeyboardEvent } from 'react';
import { useTranslation } from 'react-i18next';
import { listen } from '../../bridge';
import { findCardComments } from '../../document/cardComments';
import { ConfirmDialog, Dialog } from '../../ui';
import type { PlayRequestAnswer } from '../comments/commentUpdate';
import type { AuthoredNode, TextRange } from './authoring';
import type { CardUpdateRequest } from './cardUpdate';
import { moveLines, toggleLineComments, type TextEdit } from './textEdits';
import { useWordWrap } from './wordWrap';
import './playEditor.css';

export const EDITOR_CLOSE_EVENT = 'play:request-editor-close';

interface ChoiceDraft {
  key: string;
  source: string;
  text: string;
  base: string;
}

interface Draft {
  base: string;
  text: string;
  original: string;
  available: boolean;
  choices: ChoiceDraft[];
}

export interface StoryLanguages {
  source: string | null;
  targets: string[];
}

export interface PlayEditorProps {
  node: AuthoredNode;
  lineIndex: number | null;
  boardName: string;
  /** The document being played. */
  documentPath: string;
  /** Editing is allowed (the document is not read-only). */
  editable: boolean;
  /** The story language being played; null for the source. */
  language: string | null;
  languages?: StoryLanguages;
  onChangeLanguage?(language: string | null): Promise<PlayRequestAnswer>;
  onSave?(request: CardUpdateRequest): Promise<PlayRequestAnswer>;
  onClose(): void;
}

function draftOf(node: AuthoredNode, language: string | null): Draft {
  const a = node.authoring;
  if (!a) return { base: '', text: '', original: '', available: false, choices: [] };
  if (language === null) return { base: a.source, text: a.source, original: a.source, available: true, choices: [] };
  const t = a.translation?.language === language ? a.translation : undefined;
  return {
    base: t?.text ?? '',
    text: t?.text ?? '',
    original: a.source,
    available: !!t,
    choices: (t?.choices ?? []).map((c) => ({ key: c.key, source: c.source, text: c.text, base: c.text })),
  };
}

const unsaved = (d: Draft) => d.text !== d.base || d.choices.some((c) => c.text !== c.base);
const keyOf = (language: string | null) => language ?? '';

/** A language's name in itself, first letter upper-cased, with its code. */
export function languageLabel(code: string): string {
  try {
    const name = new Intl.DisplayNames([code], { type: 'language' }).of(code);
    if (name && name !== code) return `${name.charAt(0).toLocaleUpperCase(code)}${name.slice(1)} (${code})`;
  } catch {
    // an unknown code is shown as it is
  }
  return code;
}

let requests = 0;

export function PlayEditor(props: PlayEditorProps) {
  const { t } = useTranslation();
  const { node } = props;
  const [drafts, setDrafts] = useState<Record<string, Draft>>(() => ({ [keyOf(props.language)]: draftOf(node, props.language) }));
  const [language, setLanguage] = useState(props.language);
  const [saving, setSaving] = useState(false);
  const [busy, setBusy] = useState(false);
  const [message, setMessage] = useState<string | null>(null);
  const [confirming, setConfirming] = useState(false);
  const [wrap, setWrap] = useWordWrap();
  const area = useRef<HTMLTextAreaElement | null>(null);
  const gutter = useRef<HTMLDivElement | null>(null);

  // A language switched by the document window brings the node with its translation.
  const key = keyOf(language);
  const draft = drafts[key] ?? draftOf(node, language);
  if (!drafts[key]) setDrafts((all) => ({ ...all, [key]: draftOf(node, language) }));
  const setDraft = (patch: Partial<Draft>) => setDrafts((all) => ({ ...all, [key]: { ...(all[key] ?? draft), ...patch } }));

  const nodeDocument = node.source.documentPath ?? props.documentPath;
  const sameDocument = nodeDocument === props.documentPath;
  const editable = props.editable && sameDocument && !!props.onSave && draft.available;
  const notice = !node.authoring
    ? t('playMode.editor.noAuthoring')
    : !sameDocument
      ? t('playEditor.errors.included')
      : editable
        ? null
        : props.editable && props.onSave && language !== null
          ? t('playEditor.errors.translationUnavailable')
          : t('playEditor.errors.readOnly');

  const ranges: (TextRange | null)[] =
    (language === null ? node.authoring?.contentRanges : node.authoring?.translation?.contentRanges) ?? [];
  const targeted = props.lineIndex !== null ? (ranges[props.lineIndex] ?? null) : null;
  const targetLine = targeted ? draft.base.slice(0, targeted.start).split('\n').length : null;
  const title = node.authoring?.title || node.label || node.id;
  const subtitle =
    `${props.boardName} / ${node.source.columnName} · ` +
    (language !== null ? t('playMode.editor.translationText') : t('playMode.editor.rawSource')) +
    (targetLine !== null ? ` · ${t('playMode.editor.sourceLine', { number: targetLine })}` : '');
  const otherUnsaved = Object.entries(drafts).some(([k, d]) => k !== key && unsaved(d));
  const anyUnsaved = Object.values(drafts).some(unsaved);
  const unclosed = findCardComments(draft.text).some((c) => c.kind === 'block' && !c.closed);
  const lineCount = draft.text.split('\n').length;

  // On opening: the targeted line selected, three lines below the top. The dialog's content may
  // mount after the first render, so this runs when the text area arrives.
  const opened = useRef(false);
  const attachArea = (el: HTMLTextAreaElement | null) => {
    area.current = el;
    if (!el || opened.current) return;
    opened.current = true;
    if (!targeted) return;
    el.setSelectionRange(targeted.start, targeted.end);
    const lineHeight = parseFloat(getComputedStyle(el).lineHeight) || 18;
    el.scrollTop = Math.max(0, (targetLine! - 1 - 3) * lineHeight);
  };

  const requestClose = () => {
    if (saving || busy) return;
    if (anyUnsaved) setConfirming(true);
    else props.onClose();
  };
  const closeRef = useRef(requestClose);
  closeRef.current = requestClose;
  useEffect(() => listen(EDITOR_CLOSE_EVENT, () => closeRef.current()), []);

  const save = async () => {
    if (saving || busy || !editable || !props.onSave) return;
    if (!unsaved(draft)) {
      requestClose();
      return;
    }
    requests += 1;
    const request: CardUpdateRequest = {
      requestId: `card-${Date.now().toString(36)}-${requests}`,
      cardId: node.source.cardId,
      documentPath: nodeDocument,
      baseSource: draft.base,
      source: draft.text,
      language,
      ...(language !== null
        ? {
            baseOriginalSource: draft.original,
            choices: draft.choices.filter((c) => c.text !== c.base).map((c) => ({ key: c.key, base: c.base, text: c.text })),
          }
        : {}),
    };
    setSaving(true);
    setMessage(null);
    let answer: PlayRequestAnswer;
    try {
      answer = await props.onSave(request);
    } catch {
      answer = { requestId: request.requestId, ok: false };
    }
    setSaving(false);
    if (!answer.ok) {
      setMessage(answer.message || t('playEditor.errors.save'));
      return;
    }
    const savedDraft: Draft = { ...draft, base: draft.text, choices: draft.choices.map((c) => ({ ...c, base: c.text })) };
    setDrafts((all) => ({ ...all, [key]: savedDraft }));
    if (!otherUnsaved) props.onClose();
  };

  const changeLanguage = async (next: string | null) => {
    if (saving || busy || !props.onChangeLanguage) return;
    setBusy(true);
    setMessage(null);
    let answer: PlayRequestAnswer;
    try {
      answer = await props.onChangeLanguage(next);
    } catch {
      answer = { requestId: '', ok: false };
    }
    setBusy(false);
    if (answer.ok) setLanguage(next);
    else setMessage(answer.message || t('playEditor.errors.translationUnavailable'));
  };

  const apply = (edit: TextEdit | null) => {
    const el = area.current;
    if (!edit || !el) return;
    el.focus();
    el.setSelectionRange(0, el.value.length);
    // Through the field's own insertion, so the field's undo takes the change back.
    const inserted = typeof document.execCommand === 'function' && document.execCommand('insertText', false, edit.text);
    if (!inserted || el.value !== edit.text) setDraft({ text: edit.text });
    else setDraft({ text: el.value });
    requestAnimationFrame(() => el.setSelectionRange(edit.selectionStart, edit.selectionEnd));
  };
  const toggleComments = () => {
    const el = area.current;
    if (!el || !editable) return;
    apply(toggleLineComments(el.value, el.selectionStart, el.selectionEnd));
  };

  const onKeyDown = (event: KeyboardEvent<HTMLDivElement>) => {
    const mod = event.ctrlKey || event.metaKey;
    if (mod && (event.key === 's' || event.key === 'S')) {
      event.preventDefault();
      void save();
    } else if (mod && event.key === '/' && event.target === area.current) {
      event.preventDefault();
      toggleComments();
    } else if (event.altKey && !mod && (event.key === 'ArrowUp' || event.key === 'ArrowDown') && event.target === area.current && editable) {
      event.preventDefault();
      const el = area.current!;
      apply(moveLines(el.value, el.selectionStart, el.selectionEnd, event.key === 'ArrowUp' ? -1 : 1, event.shiftKey));
    }
  };

  const saveLabel = saving ? t('playMode.editor.saving') : otherUnsaved ? t('playMode.editor.saveLanguage') : t('playMode.editor.saveContinue');
  const languages = props.languages;

  return (
    <>
      <Dialog
        title={title}
        description={subtitle}
        onClose={requestClose}
        escapeFromFields
        className="tm-play-editor"
        footer={
          <>
            <button type="button" className="tm-button" onClick={requestClose}>
              {editable ? t('playMode.editor.cancel') : t('playMode.editor.close')}
            </button>
            {editable && (
              <button type="button" className="tm-button tm-button-primary" disabled={saving || busy} onClick={() => void save()}>
                {saveLabel}
              </button>
            )}
          </>
        }
      >
        <div className="tm-play-editor-body" onKeyDown={onKeyDown}>
          {languages && languages.targets.length > 0 && (
            <label className="tm-play-editor-language">
              {t('playMode.editor.language')}
              <select value={language ?? ''} disabled={saving || busy} onChange={(e) => void changeLanguage(e.target.value === '' ? null : e.target.value)}>
                <option value="">{t('playMode.editor.source') + (languages.source ? ` (${languages.source})` : '')}</option>
                {languages.targets.map((code) => <option key={code} value={code}>{languageLabel(code)}</option>)}
              </select>
              <span className="tm-play-editor-hint">{language !== null ? t('playMode.editor.translationHint') : t('playMode.editor.sourceHint')}</span>
            </label>
          )}
          {notice && <p className="tm-play-editor-notice" role="note">{notice}</p>}
          <div className="tm-play-editor-tools">
            <label>
              <input type="checkbox" checked={wrap} onChange={(e) => setWrap(e.target.checked)} /> {t('playMode.editor.wordWrap')}
            </label>
            <button type="button" disabled={!editable} onClick={toggleComments}>{`// ${t('playMode.editor.toggleComment')}`}</button>
            <span className="tm-play-editor-hint">{t('playMode.editor.commentHint')}</span>
          </div>
          {unclosed && <p role="alert" className="tm-play-editor-alert">{t('playMode.editor.unclosed')}</p>}
          <div className="tm-play-editor-text">
            <div className="tm-play-editor-gutter" ref={gutter} aria-hidden="true">
              {Array.from({ length: lineCount }, (_, i) => (
                <div key={i} data-targeted={targetLine === i + 1 ? '' : undefined}>{i + 1}</div>
              ))}
            </div>
            <textarea
              ref={attachArea}
              data-initial-focus=""
              aria-label={t('playMode.editor.text')}
              value={draft.text}
              readOnly={!editable}
              wrap={wrap ? 'soft' : 'off'}
              spellCheck={false}
              onScroll={(e) => {
                if (gutter.current) gutter.current.scrollTop = e.currentTarget.scrollTop;
              }}
              onChange={(e) => setDraft({ text: e.target.value })}
            />
          </div>
          {language !== null && draft.choices.length > 0 && (
            <fieldset className="tm-play-editor-choices">
              <legend>{t('playMode.editor.choiceCaptions')}</legend>
              {draft.choices.map((choice, i) => (
                <label key={choice.key}>
                  <span>{choice.source}</span>
                  <input
                    value={choice.text}
                    readOnly={!editable}
                    onChange={(e) => setDraft({ choices: draft.choices.map((c, j) => (j === i ? { ...c, text: e.target.value } : c)) })}
                  />
                </label>
              ))}
            </fieldset>
          )}
          {message && <p role="alert" className="tm-play-editor-error">{message}</p>}
        </div>
      </Dialog>
      {confirming && (
        <ConfirmDialog
          title={t('playMode.editor.discardTitle')}
          message=""
          cancelLabel={t('playMode.editor.keepEditing')}
          confirmLabel={t('playMode.editor.discard')}
          destructive
          onCancel={() => setConfirming(false)}
          onConfirm={() => {
            setConfirming(false);
            props.onClose();
          }}
        />
      )}
    </>
  );
}
