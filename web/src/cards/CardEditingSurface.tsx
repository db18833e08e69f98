// A card being edited: the editor inline or in the edit dialog, the conflict notice, the
// discard question, the editor's context menu, and pastes, drops and splits into the card.
import { useEffect, useRef, useState, type MutableRefObject } from 'react';
import { useTranslation } from 'react-i18next';
import type { EditorState } from '../card-content';
import { headingSlug, linkIdForCard, newRuntimeId, parseHeadingLine, type Card } from '../document';
import { handlePath } from '../document-handle';
import type { DocumentSession } from '../document-state';
import type { Translate } from '../shortcuts';
import { ConfirmDialog, Dialog, Menu, type MenuAnchor } from '../ui';
import { cardTitle, readCopiedReference, referenceText, registerCardEditor, storeCopiedReference } from '../workspace-commands';
import { CardEditor, type CardEditorApi } from './CardEditor';
import { requestCardEdit } from './cardEvents';
import type { CardServices, MediaTarget } from './cardServices';
import { cardEditText, type EditTextOptions } from './editText';
import { applyFormat, applyTokenCommand, insertText } from './editorCommands';
import { buildEditorMenu, type EditorCommand } from './editorMenuModel';
import { importDroppedFiles } from './drops';
import { pasteIntoCard, type PastePayload } from './pasteIntoCard';
import { splitEditText } from './split';
import { findCardPlace, type CardDraftControls } from './useCardDraft';

export interface CardEditingSurfaceProps {
  item: Card;
  editing: CardDraftControls;
  session: DocumentSession;
  services: CardServices;
  options: EditTextOptions;
  media: MediaTarget;
  inDialog: boolean;
  touch: boolean;
  apple: boolean;
  position: number;
  /** The document's tags, gathered when first asked for. */
  tags: () => readonly string[];
  t: Translate;
  /** A paste asked for before the editor opened. */
  pendingPaste: MutableRefObject<PastePayload | null>;
}

/** The heading line before the caret, as a section slug. */
function sectionAt(text: string, caret: number): string | null {
  const lines = text.slice(0, caret).split('\n').reverse();
  for (const line of lines) {
    const heading = parseHeadingLine(line);
    if (heading) return headingSlug(heading.text) || null;
  }
  return null;
}

export function CardEditingSurface(props: CardEditingSurfaceProps) {
  const { t: translateText } = useTranslation();
  const { item, editing, session, services, options, t } = props;
  const draft = editing.draft!;
  const api = useRef<CardEditorApi>(null);
  const [menuAt, setMenuAt] = useState<{ anchor: MenuAnchor; state: EditorState } | null>(null);
  const editingRef = useRef(editing);
  editingRef.current = editing;

  const state = session.getState();
  const canWriteMedia = state.documentHandle !== null && !state.readOnly && state.fileConflict === null;
  const documentPath = handlePath(state.documentHandle);
  const typography = state.boards[state.activeBoard]?.settings.typography;
  const quoteStyles = typography ? { double: typography.doubleQuoteStyle, single: typography.singleQuoteStyle } : undefined;
  const notify = (text: string) => session.notify(text);

  useEffect(
    () =>
      registerCardEditor({
        itemId: item.id,
        element: () => api.current?.element() ?? null,
        undo: () => api.current?.undo() ?? false,
        redo: () => api.current?.redo() ?? false,
        commit: () => void editingRef.current.commit(),
        inConflict: () => editingRef.current.draft?.conflict != null,
      }),
    [item.id],
  );

  const runPaste = async (payload: PastePayload) => {
    const outcome = await pasteIntoCard({ services, media: props.media, canWriteMedia }, payload);
    if (outcome.kind === 'failed') {
      notify(t(`itemCard.toasts.${outcome.reason}`));
      return;
    }
    api.current?.insert(outcome.insert);
    if (outcome.kind === 'image') notify(t('itemCard.toasts.imagePasted', { filename: outcome.fileName }));
  };

  useEffect(() => {
    const payload = props.pendingPaste.current;
    if (!payload) return;
    props.pendingPaste.current = null;
    void runPaste(payload);
  });

  const onDropFiles = async (files: File[]) => {
    const outcome = await importDroppedFiles(files, services, props.media, canWriteMedia);
    if (outcome.kind === 'refused') {
      notify(t(`itemCard.toasts.${outcome.reason}`));
      return;
    }
    api.current?.insert(outcome.references.join('\n'));
    notify(
      outcome.fileNames.length === 1
        ? t('itemCard.toasts.fileAdded', { filename: outcome.fileNames[0] })
        : t('itemCard.toasts.filesAdded', { count: outcome.fileNames.length }),
    );
  };

  const split = (editor: EditorState) => {
    const result = splitEditText(editor.text, editor.selectionStart, editor.selectionEnd, options);
    const place = findCardPlace(session.getState().boards, item.id);
    if (!result || !place) {
      notify(t('itemCard.toasts.nothingToSplit'));
      return;
    }
    const insertedItemId = newRuntimeId();
    // The editor closes first, so the split is not taken for a change made underneath it.
    editing.discard();
    session.dispatch({
      type: 'SPLIT_ITEM',
      boardIndex: place.boardIndex,
      columnIndex: place.columnIndex,
      itemIndex: place.itemIndex,
      currentItem: result.current,
      insertedItem: result.inserted,
      insertedItemId,
      afterItemId: null,
    });
    requestCardEdit({ itemId: insertedItemId, caret: 'start' });
  };

  const copyLinkText = (kind: 'link' | 'instance'): string | null => {
    const reference = readCopiedReference(kind);
    if (!reference) {
      notify(t(kind === 'link' ? 'itemCard.toasts.noCopiedLink' : 'itemCard.toasts.noCopiedInstance'));
      return null;
    }
    return referenceText(reference, documentPath);
  };

  const copySection = (editor: EditorState) => {
    const section = sectionAt(editor.text, editor.selectionStart);
    const place = findCardPlace(session.getState().boards, item.id);
    if (!section || !place) {
      notify(t('itemCard.toasts.noSection'));
      return;
    }
    const linkId = linkIdForCard(place.card);
    if (place.card.linkId !== linkId) {
      session.dispatch({ type: 'EDIT_ITEM', boardIndex: place.boardIndex, columnIndex: place.columnIndex, itemIndex: place.itemIndex, item: { linkId } });
    }
    const reference = { kind: 'instance' as const, documentPath, linkId, section, label: cardTitle(place.card.text) };
    storeCopiedReference(reference);
    services.writeClipboardText(referenceText(reference, documentPath)).catch(() => undefined);
    notify(t('itemCard.toasts.instanceCopied'));
  };

  const runEditorCommand = async (command: EditorCommand, editor: EditorState) => {
    const selected = editor.text.slice(Math.min(editor.selectionStart, editor.selectionEnd), Math.max(editor.selectionStart, editor.selectionEnd));
    const apply = (next: EditorState) => api.current?.apply(next);
    switch (command.id) {
      case 'aiRewrite':
      case 'aiAsk':
        services.runAiAction?.({ action: command.id === 'aiRewrite' ? 'rewrite' : 'ask', cards: [item], selectedText: selected || undefined });
        return;
      case 'undo':
        api.current?.undo();
        return;
      case 'redo':
        api.current?.redo();
        return;
      case 'cut':
      case 'copy':
        await services.writeClipboardText(selected).catch(() => notify(t('itemCard.toasts.textCopyFailed')));
        if (command.id === 'cut') apply(insertText(editor, ''));
        return;
      case 'paste':
        await runPaste({});
        return;
      case 'selectAll':
        apply({ text: editor.text, selectionStart: 0, selectionEnd: editor.text.length });
        return;
      case 'split':
        split(editor);
        return;
      case 'insertLink':
      case 'insertInstance': {
        const text = copyLinkText(command.id === 'insertLink' ? 'link' : 'instance');
        if (text) apply(insertText(editor, text));
        return;
      }
      case 'copySection':
        copySection(editor);
        return;
      case 'insertAudio': {
        const reference = await services.pickAudioFile?.(props.media).catch(() => null);
        if (reference) apply(insertText(editor, reference));
        return;
      }
      case 'format':
        apply(applyFormat(editor, command.format));
        return;
      case 'token':
        apply(applyTokenCommand(editor, command.token));
    }
  };

  const editor = (
    <>
      {draft.conflict ? (
        <div className="item-card-conflict" role="alert" data-card-editor-part="">
          <p>{translateText('itemCard.conflict.message')}</p>
          <div className="item-card-conflict-current">
            <span>{translateText('itemCard.conflict.current')}</span>
            <pre>{cardEditText(draft.conflict.theirs, options)}</pre>
          </div>
          <button type="button" onClick={() => editing.resolve('mine')}>
            {translateText('itemCard.conflict.keepMine')}
          </button>
          <button type="button" onClick={() => editing.resolve('theirs')}>
            {translateText('itemCard.conflict.useCurrent')}
          </button>
        </div>
      ) : null}
      <CardEditor
        ref={api}
        text={draft.text}
        selectionStart={draft.selectionStart}
        selectionEnd={draft.selectionEnd}
        label={translateText('itemCard.editorLabel')}
        apple={props.apple}
        modEnterOnly={props.inDialog && props.touch}
        commitOnBlur={!props.inDialog && !editing.confirmingDiscard}
        tags={props.tags}
        quoteStyles={quoteStyles}
        onChange={editing.update}
        onCommit={() => void editing.commit()}
        onCancel={editing.cancel}
        onSplit={split}
        onInsertCopiedLink={() => copyLinkText('link')}
        onPaste={(payload) => void runPaste(payload)}
        onDropFiles={(files) => void onDropFiles(files)}
        onContextMenu={(point, state) => setMenuAt({ anchor: { kind: 'point', ...point }, state })}
      />
    </>
  );

  return (
    <>
      {props.inDialog ? (
        <Dialog
          title={translateText('itemCard.editDialogTitle', { position: props.position })}
          onClose={editing.cancel}
          className="item-card-edit-dialog"
          footer={
            <>
              <button type="button" className="tm-button" onClick={editing.cancel}>
                {translateText('itemCard.cancel')}
              </button>
              <button type="button" className="tm-button tm-button-primary" onClick={() => void editing.commit()}>
                {translateText('itemCard.save')}
              </button>
            </>
          }
        >
          {editor}
        </Dialog>
      ) : (
        editor
      )}
      {editing.confirmingDiscard ? (
        <ConfirmDialog
          title={translateText('itemCard.discard.title')}
          message={translateText('itemCard.discard.message')}
          cancelLabel={translateText('itemCard.discard.keep')}
          confirmLabel={translateText('itemCard.discard.discard')}
          destructive
          onCancel={() => {
            editing.keepEditing();
            requestAnimationFrame(() => api.current?.focus());
          }}
          onConfirm={editing.discard}
        />
      ) : null}
      {menuAt ? (
        <Menu
          keepsEditorOpen
          anchor={menuAt.anchor}
          presentation={props.touch ? 'auto' : 'popover'}
          page={buildEditorMenu({
            t,
            hasSelection: menuAt.state.selectionStart !== menuAt.state.selectionEnd,
            aiAvailable: !!services.runAiAction,
            canUndo: true,
            canRedo: true,
            hasCopiedLink: readCopiedReference('link') !== null,
            hasCopiedInstance: readCopiedReference('instance') !== null,
            canCopySection: sectionAt(menuAt.state.text, menuAt.state.selectionStart) !== null,
            audioAvailable: !!services.pickAudioFile,
            run: (command) => void runEditorCommand(command, api.current?.state() ?? menuAt.state),
          })}
          onClose={() => {
            setMenuAt(null);
            requestAnimationFrame(() => api.current?.focus());
          }}
        />
      ) : null}
    </>
  );
}
