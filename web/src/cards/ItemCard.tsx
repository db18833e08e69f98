// One card or group head as it stands in a column: its face, focus and keys, its menus, its
// editor, pastes and drops, and internal links.
import { cssColour, tintColour, tintStyle } from '../theme';
import { fontStyle } from '../theme/fonts';
import { cueRendering } from '../story-cues/rendering';
import type { BoardTypography } from '../document/typography';
import { memo, useEffect, useMemo, useRef, useState, type CSSProperties, type DragEvent, type KeyboardEvent, type MouseEvent } from 'react';
import { useTranslation } from 'react-i18next';
import { useStore } from 'zustand';
import { useShallow } from 'zustand/react/shallow';
import { CardCount } from '../counts/CardCount';
import { useCardContentServices } from '../card-content';
import { resolveCardSyntax, type Card, type CardViewOptions } from '../document';
import { handlePath } from '../document-handle';
import { useDocumentSession, type DocumentWindowState } from '../document-state';
import { isApplePlatform, type Translate } from '../shortcuts';
import { ConfirmDialog, Menu, type MenuAnchor } from '../ui';
import { columnCardViewOverrides } from '../view-options/options';
import { useColumnDisplay } from '../view-options/columnDisplay';
import { PLATFORM } from '../windows/platform';
import { cardClipboardHasCards, useLongPress } from '../workspace-commands';
import { CardEditingSurface } from './CardEditingSurface';
import { CardFace } from './CardFace';
import { CardPreview } from './CardPreview';
import { useCardPreview } from './useCardPreview';
import { useCardRequests } from './useCardRequests';
import { cardKeyCommand } from './cardKeys';
import { DOCUMENT_CHANGING_KEYS, runCardKeyCommand, type LeitnerState } from './cardKeyActions';
import { planLeitnerAnswer } from './cardCommands';
import { MENU_SYNC, sendWindowEvent, type EditRequest, type SyncDetail } from './cardEvents';
import { buildCardMenu } from './cardMenuModel';
import { useCardServices } from './cardServices';
import { dropFilesOnCard } from './drops';
import { cardEditText } from './editText';
import { focusCardElement, followInternalLink } from './internalLinks';
import { toggleTagInFilter } from '../filter/query';
import { revealCard } from '../reveal/revealCard';
import type { PastePayload } from './pasteIntoCard';
import { runCardCommand, type CardCommandDeps } from './runCardCommand';
import { readSelection, selectionIncluding } from './selectionState';
import { documentTags } from './tagCompletion';
import { findCardPlace, useCardDraft } from './useCardDraft';
import { sendAction } from './windowActions';
import './cards.css';

export interface ReadingController {
  raw?: boolean;
  dialog?: boolean;
  typographyStyle?: CSSProperties;
  initialReadingAnchor?: number | null;
  onActivate?: () => void;
  onClose?: () => void;
}

export interface ItemCardProps {
  item: Card;
  boardIndex: number;
  columnIndex: number;
  itemIndex: number;
  visiblePosition: number;
  isCollapsed?: boolean;
  widthPreset?: string;
  cardViewOptions?: CardViewOptions;
  activeFilterTags?: readonly string[];
  isSelected?: boolean;
  selectionActive?: boolean;
  touchSelectionMode?: boolean;
  reading?: ReadingController;
}

// The board's card face, or its editor face while editing; Fountain cards keep the screenplay face.
function fontOf(typography: BoardTypography | undefined, editing: boolean, syntax: string): CSSProperties {
  const fountain = syntax === 'fountain';
  if (!typography) return fountain ? fontStyle({ fontFamily: 'system', fontScale: 1 }, true) : {};
  return fontStyle(editing ? typography.editor : typography.cards, fountain);
}

const TOUCH = PLATFORM === 'ios' || PLATFORM === 'android';

/** What a card reads of the window state. Only these values draw it again, so a change
 * elsewhere on the board (focus, another card, a keystroke in another card's editor) does not. */
const cardView = (boardIndex: number, columnIndex: number, previews: boolean) => (s: DocumentWindowState) => {
  const board = s.boards[boardIndex];
  const column = board?.columns[columnIndex];
  return {
    boardName: board?.name ?? '',
    columnId: column?.id ?? null,
    columnIsArchive: !!column?.isArchive,
    // The column's own options, which keep their identity while the board is edited.
    columnOverrides: board && column ? columnCardViewOverrides(board, column) : undefined,
    columnSyntax: board && column ? resolveCardSyntax({}, column, board, s.settings) : s.settings.cardSyntax,
    settings: s.settings,
    typography: board?.settings.typography,
    cues: cueRendering(s.settings, board, 'board'),
    readOnly: s.readOnly || s.fileConflict !== null,
    documentHandle: s.documentHandle,
    // Held modifiers matter only to cards that show previews.
    peekModifierPressed: previews && s.peekModifierPressed,
  };
};

function ItemCardFrame(props: ItemCardProps) {
  const { item, boardIndex, columnIndex } = props;
  const { t } = useTranslation();
  const tr: Translate = (key, values) => String(t(key, values as never));
  const session = useDocumentSession();
  const compact = props.widthPreset === 'narrow' || props.widthPreset === 'very_narrow' || !!props.isCollapsed || !!item.contentCollapsed;
  const view = useStore(session.store, useShallow(cardView(boardIndex, columnIndex, compact)));
  const services = useCardServices();
  const contentServices = useCardContentServices();
  const apple = isApplePlatform();
  const root = useRef<HTMLDivElement>(null);
  const pendingPaste = useRef<PastePayload | null>(null);

  const settings = view.settings;
  const columnNow = () => session.getState().boards[boardIndex]?.columns[columnIndex];
  const options = useMemo(
    () => ({ dateFormat: settings.dateTimeFormat, namespace: settings.playMode.namespace }),
    [settings.dateTimeFormat, settings.playMode.namespace],
  );
  const { columnOverrides } = view;
  // The document's card view options with the column's over them.
  const columnOptions = useMemo(
    () => (columnOverrides ? { ...settings.cardViewOptions, ...columnOverrides } : settings.cardViewOptions),
    [settings.cardViewOptions, columnOverrides],
  );
  const display = useColumnDisplay(view.columnId);
  const viewOptions = props.cardViewOptions ?? display?.cards ?? columnOptions;
  const readOnly = view.readOnly;
  const syntax = item.syntax !== undefined ? item.syntax : (display?.syntax ?? view.columnSyntax);
  const touch = TOUCH || !!props.touchSelectionMode;
  const inDialog = compact || TOUCH || !!props.reading?.dialog;
  const rawMode = props.reading?.raw ?? viewOptions.rawMode;
  const documentPath = handlePath(view.documentHandle);
  const media = { handle: view.documentHandle, boardName: view.boardName };

  const editing = useCardDraft(item, options, session);
  const [menu, setMenu] = useState<MenuAnchor | null>(null);
  const [confirmDelete, setConfirmDelete] = useState(false);
  const [leitner, setLeitner] = useState<LeitnerState>({ revealed: false, choice: 'correct' });
  const [focused, setFocused] = useState(false);
  const isEditing = editing.draft !== null;
  // The whole board only while the card's menu is open; the document's cards only while the
  // editor, whose tag completion lists their tags, is open. The list is gathered when a tag is
  // first typed, not when the editor opens: on a long document that pass would hold up the
  // first keys.
  const board = useStore(session.store, (s) => (menu ? s.boards[boardIndex] : undefined));
  const editingBoards = useStore(session.store, (s) => (isEditing ? s.boards : undefined));
  const tags = useMemo(() => {
    let list: readonly string[] | null = null;
    return () => (list ??= editingBoards ? documentTags(editingBoards, settings.tags) : []);
  }, [editingBoards, settings.tags]);
  const leitnerActive = item.blur === 'leitner' && focused;

  const notify = (text: string) => session.notify(text);
  const selectedIds = () => selectionIncluding(readSelection(session.getState().selection), boardIndex, columnIndex, item.id);
  const startEdit = (caret: 'start' | 'end' = 'end', created = false) => {
    if (readOnly) return;
    setMenu(null);
    editing.start(caret, created);
    props.reading?.onActivate?.();
  };
  const deps: CardCommandDeps = {
    session,
    itemId: item.id,
    services,
    resolveInstance: contentServices.resolveInstance,
    t: tr,
    notify,
    startEdit: (caret) => startEdit(caret),
    askDelete: () => setConfirmDelete(true),
    selectedIds,
    touch,
  };
  const latestDeps = useRef(deps);
  latestDeps.current = deps;
  const latestStart = useRef(startEdit);
  latestStart.current = startEdit;

  const openMenu = (anchor: MenuAnchor) => {
    sendWindowEvent(MENU_SYNC, { ownerId: item.id } satisfies SyncDetail);
    setMenu(anchor);
  };

  const [, setPasteTick] = useState(0);
  const handleEditRequest = (request: EditRequest) => {
    if (readOnly) return;
    if (request.paste) {
      pendingPaste.current = {};
      // An open editor takes the paste on its next render.
      setPasteTick((n) => n + 1);
    }
    latestStart.current(request.caret ?? 'end', request.created ?? false);
  };

  useCardRequests(item.id, readOnly, {
    edit: (request) => handleEditRequest(request),
    command: (command) => runCardCommand(command, latestDeps.current),
    openMenu: (point) => openMenu({ kind: 'point', ...point }),
    closeMenu: () => setMenu(null),
  });

  const wasEditing = useRef(false);
  useEffect(() => {
    if (wasEditing.current && !isEditing) {
      props.reading?.onClose?.();
      // Focus goes back to the card the editor belonged to, unless it went somewhere else.
      if (!document.activeElement || document.activeElement === document.body) root.current?.focus();
    }
    wasEditing.current = isEditing;
  });

  const place = () => findCardPlace(session.getState().boards, item.id);

  const preview = useCardPreview(item.id, compact && !isEditing && !menu, view.peekModifierPressed, TOUCH);

  const onKeyDown = (event: KeyboardEvent<HTMLDivElement>) => {
    if (event.target !== root.current || isEditing) return;
    const command = cardKeyCommand(event, {
      apple,
      isGroupHead: item.kind === 'group',
      isGroupMember: item.groupId !== null,
      inArchive: view.columnIsArchive,
      leitner: { active: leitnerActive, revealed: leitner.revealed },
    });
    if (!command) return;
    event.preventDefault();
    if (readOnly && DOCUMENT_CHANGING_KEYS.has(command.type)) return;
    runCardKeyCommand(command, {
      session,
      itemId: item.id,
      boardIndex,
      columnIndex,
      columnId: view.columnId,
      root: root.current,
      deps,
      startEdit: (caret) => startEdit(caret),
      askDelete: () => setConfirmDelete(true),
      requestPaste: () => (pendingPaste.current = {}),
      leitnerChoice: leitner.choice,
      setLeitner,
    });
  };

  const onPointerClick = (event: MouseEvent<HTMLDivElement>) => {
    if (isEditing || event.button !== 0) return;
    // Links, tags and buttons inside the card do their own thing.
    if (event.target instanceof Element && event.target.closest('a, button, input, textarea, [role="button"]')) return;
    if (props.touchSelectionMode) {
      sendAction(session.dispatch, { type: 'TOGGLE_SELECT_ITEM', boardIndex, columnIndex, itemId: item.id });
      return;
    }
    if (event.shiftKey) sendAction(session.dispatch, { type: 'RANGE_SELECT_ITEM', boardIndex, columnIndex, itemId: item.id });
    else if (apple ? event.metaKey : event.ctrlKey) sendAction(session.dispatch, { type: 'TOGGLE_SELECT_ITEM', boardIndex, columnIndex, itemId: item.id });
    root.current?.focus();
  };

  const openAt = (point: { x: number; y: number }) => {
    const selection = readSelection(session.getState().selection);
    const members = columnNow()?.items.filter((c) => c.groupId === item.id).map((c) => c.id) ?? [];
    const groupIsSelection = item.kind === 'group' && members.length > 0 && !!selection && members.every((id) => selection.itemIds.has(id));
    if (groupIsSelection) sendWindowEvent('kanban-open-selection-menu', { boardIndex, anchorPoint: point });
    else openMenu({ kind: 'point', ...point });
  };

  const longPress = useLongPress({
    delay: 550,
    movementTolerance: 16,
    onOpen: (point) => openAt(point),
    shouldOpenFromTarget: (target) => !isEditing && !(target instanceof Element && target.closest('[data-card-editor], textarea, input')),
  });

  const onDropOnCard = async (event: DragEvent<HTMLDivElement>) => {
    const files = [...(event.dataTransfer?.files ?? [])];
    if (files.length === 0 || isEditing) return;
    event.preventDefault();
    // Taken by this card: the column would otherwise import the same files into a new card.
    event.stopPropagation();
    const toast = await dropFilesOnCard(files, {
      services,
      media,
      canWriteMedia: !readOnly && view.documentHandle !== null,
      currentText: () => place()?.card.text ?? null,
      store: (text) => {
        const now = place();
        if (now) session.dispatch({ type: 'EDIT_ITEM', boardIndex: now.boardIndex, columnIndex: now.columnIndex, itemIndex: now.itemIndex, item: { text } });
      },
    });
    notify(t(toast.key, toast.values));
  };

  const tintValue = tintColour(item.tint, settings.tintingColours);
  const tint = tintValue ? cssColour(tintValue) : undefined;
  const blurClass = item.blur && !(item.blur === 'leitner' && leitner.revealed) ? ` item-card-blur item-card-blur-${item.blur}` : '';
  const className = [
    'item-card',
    compact ? 'item-card-compact' : '',
    props.widthPreset === 'very_narrow' ? 'item-card-very-narrow' : '',
    props.isSelected ? 'item-card-selected' : '',
    item.kind === 'group' ? 'item-card-group' : '',
    isEditing ? 'item-card-editing' : '',
  ]
    .filter(Boolean)
    .join(' ');

  const editingSurface = isEditing ? (
    <CardEditingSurface
      item={item}
      editing={editing}
      session={session}
      services={services}
      options={options}
      media={media}
      inDialog={inDialog}
      touch={TOUCH}
      apple={apple}
      position={props.visiblePosition}
      tags={tags}
      t={tr}
      pendingPaste={pendingPaste}
    />
  ) : null;

  return (
    <>
      <div
        ref={root}
        role="article"
        aria-label={t('itemCard.cardPosition', { position: props.visiblePosition })}
        tabIndex={0}
        className={className + blurClass}
        style={{ ...(tint ? tintStyle('--item-card-tint', tint) : {}), ['--item-card-blur' as string]: settings.cardBlur.blur, ...fontOf(view.typography, isEditing, syntax), ...props.reading?.typographyStyle }}
        data-card-root=""
        data-card-id={item.id}
        data-selected={props.isSelected ? 'true' : undefined}
        onKeyDown={onKeyDown}
        onFocus={(e) => {
          if (e.target !== root.current) return;
          setFocused(true);
          const s = session.getState();
          if (s.focusedColumnIndex !== columnIndex || s.focusedItemIndex !== props.itemIndex) {
            session.dispatch({ type: 'SET_FOCUS', boardIndex, columnIndex, itemIndex: props.itemIndex });
          }
        }}
        onBlur={(e) => {
          if (root.current?.contains(e.relatedTarget as Node | null)) return;
          setFocused(false);
          setLeitner({ revealed: false, choice: 'correct' });
        }}
        onClick={onPointerClick}
        onDoubleClick={() => !rawMode && startEdit('end')}
        onDragOver={(e) => {
          if (e.dataTransfer?.types?.includes('Files')) e.preventDefault();
        }}
        onDrop={(e) => void onDropOnCard(e)}
        onPointerDown={(e) => {
          longPress.onPointerDown(e);
          preview.onPointerDown(e);
        }}
        onPointerMove={longPress.onPointerMove}
        onPointerUp={(e) => {
          longPress.onPointerUp();
          preview.onPointerUp(e);
        }}
        onPointerCancel={longPress.onPointerCancel}
        onContextMenu={longPress.onContextMenu}
        onMouseEnter={preview.onMouseEnter}
        onMouseLeave={preview.onMouseLeave}
      >
        {isEditing && !inDialog ? null : (
          <CardFace
            item={item}
            syntax={syntax}
            options={viewOptions}
            compact={compact}
            settings={settings}
            boardName={view.boardName}
            handle={view.documentHandle}
            documentPath={documentPath}
            cues={view.cues}
            now={session.now()}
            raw={rawMode ? { editText: cardEditText(item, options), onActivate: () => startEdit('end') } : null}
            onTagClick={(tag, append) => {
              const now = session.getState();
              const filter = now.filterMode === 'tags' ? toggleTagInFilter(now.filter, tag, append) : tag;
              session.dispatch({ type: 'SET_FILTER_MODE', mode: 'tags' });
              session.dispatch({ type: 'SET_FILTER', filter });
            }}
            onInternalLink={(target) =>
              void followInternalLink(target, {
                boards: session.getState().boards,
                documentPath,
                dispatch: session.dispatch,
                services,
                notify: (key) => notify(t(`itemCard.toasts.${key}`)),
                reveal: (id) => {
                  revealCard(session.getState(), session.dispatch, id);
                  focusCardElement(id);
                },
              })
            }
            leitner={
              leitnerActive
                ? {
                    ...leitner,
                    onReveal: () => setLeitner((l) => ({ ...l, revealed: !l.revealed })),
                    onChoose: (choice) => setLeitner((l) => ({ ...l, choice })),
                    onAnswer: (choice) => runKeyCommandWithChoice(choice),
                  }
                : null
            }
          />
        )}
        {isEditing ? null : <CardCount card={item} boardIndex={boardIndex} columnIndex={columnIndex} />}
        {!inDialog ? editingSurface : null}
      </div>
      {inDialog ? editingSurface : null}
      {menu && board ? (
        <Menu
          anchor={menu}
          returnFocus={root.current}
          onClose={() => setMenu(null)}
          page={buildCardMenu({
            t: tr,
            apple,
            card: item,
            board,
            columnIndex,
            itemIndex: props.itemIndex,
            settings,
            readOnly,
            touch,
            clipboardHasCards: cardClipboardHasCards(),
            selection: selectedCards(),
            aiAvailable: !!services.runAiAction,
            hasInstanceEmbed: /!\[[^\]]*\]\([^)]*#[^)]*\)/.test(item.text),
            run: (command) => void runCardCommand(command, deps),
          })}
        />
      ) : null}
      {preview.preview ? (
        <CardPreview kind={preview.preview} position={props.visiblePosition} anchor={root} onClose={preview.close}>
          <CardFace
            item={item}
            syntax={syntax}
            options={viewOptions}
            compact={false}
            settings={settings}
            boardName={view.boardName}
            handle={view.documentHandle}
            documentPath={documentPath}
            cues={view.cues}
            now={session.now()}
            onTagClick={() => undefined}
            onInternalLink={() => undefined}
          />
        </CardPreview>
      ) : null}
      {confirmDelete ? (
        <ConfirmDialog
          title={t('itemCard.deleteCard.title')}
          message={t('itemCard.deleteCard.message')}
          cancelLabel={t('itemCard.deleteCard.cancel')}
          confirmLabel={t('itemCard.deleteCard.confirm')}
          destructive
          confirmOnEnter
          onCancel={() => setConfirmDelete(false)}
          onConfirm={() => {
            setConfirmDelete(false);
            const now = place();
            if (now) session.dispatch({ type: 'DELETE_ITEM', boardIndex: now.boardIndex, columnIndex: now.columnIndex, itemIndex: now.itemIndex });
          }}
        />
      ) : null}
    </>
  );

  function selectedCards(): Card[] | null {
    const ids = selectedIds();
    const column = columnNow();
    if (!ids || !column) return null;
    const set = new Set(ids);
    return column.items.filter((c) => set.has(c.id));
  }

  function runKeyCommandWithChoice(choice: 'wrong' | 'correct') {
    const now = place();
    const currentBoard = session.getState().boards[boardIndex];
    if (!now || !currentBoard || readOnly) return;
    const action = planLeitnerAnswer(currentBoard, now, choice === 'correct');
    if (action) session.dispatch(action);
    setLeitner({ revealed: false, choice: 'correct' });
  }
}

export const ItemCard = memo(ItemCardFrame);
