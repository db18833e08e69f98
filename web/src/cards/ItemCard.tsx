// One card or group head as it stands in a column: its face, focus and keys, its menus, its
// editor, pastes and drops, and internal links.
import { useEffect, useMemo, useRef, useState, type CSSProperties, type DragEvent, type KeyboardEvent, type MouseEvent } from 'react';
import { useTranslation } from 'react-i18next';
import { useCardContentServices } from '../card-content';
import { resolveCardSyntax, type Card, type CardViewOptions } from '../document';
import { handlePath } from '../document-handle';
import { useApp } from '../document-state';
import { isApplePlatform, type Translate } from '../shortcuts';
import { ConfirmDialog, Menu, type MenuAnchor } from '../ui';
import { effectiveCardViewOptions } from '../view-options';
import { PLATFORM } from '../windows/platform';
import { cardClipboardHasCards, ITEM_PASTE_REQUEST, onItemCommandRequest, useLongPress, type ItemPasteRequest } from '../workspace-commands';
import { CardEditingSurface } from './CardEditingSurface';
import { CardFace } from './CardFace';
import { cardKeyCommand, type CardKeyCommand } from './cardKeys';
import { emptyCard, planDuplicate, planInsert, planLeitnerAnswer, planMove, planMoveToDone } from './cardCommands';
import {
  CLOSE_CARD_MENUS,
  COLUMN_ADD_REQUEST,
  ITEM_EDIT_REQUEST,
  MENU_SYNC,
  OPEN_CARD_MENU,
  listenWindow,
  requestCardEdit,
  sendWindowEvent,
  takeQueuedEdit,
  type EditRequest,
  type OpenCardMenuRequest,
  type SyncDetail,
} from './cardEvents';
import { buildCardMenu } from './cardMenuModel';
import { useCardServices } from './cardServices';
import { importDroppedFiles } from './drops';
import { cardEditText } from './editText';
import { focusCardElement, followInternalLink } from './internalLinks';
import type { PastePayload } from './pasteIntoCard';
import { commandFromRequest, runCardCommand, type CardCommandDeps } from './runCardCommand';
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

const TOUCH = PLATFORM === 'ios' || PLATFORM === 'android';
const CHANGES_DOCUMENT = new Set<CardKeyCommand['type']>(['insert', 'archive', 'askDelete', 'moveToDone', 'duplicate', 'moveOutOfGroup', 'move', 'toggleGroup', 'leitnerAnswer', 'editAndPaste']);

export function ItemCard(props: ItemCardProps) {
  const { item, boardIndex, columnIndex } = props;
  const { t } = useTranslation();
  const tr: Translate = (key, values) => String(t(key, values as never));
  const { state, session } = useApp();
  const services = useCardServices();
  const contentServices = useCardContentServices();
  const apple = isApplePlatform();
  const root = useRef<HTMLDivElement>(null);
  const pendingPaste = useRef<PastePayload | null>(null);

  const board = state.boards[boardIndex];
  const column = board?.columns[columnIndex];
  const settings = state.settings;
  const options = useMemo(
    () => ({ dateFormat: settings.dateTimeFormat, namespace: settings.playMode.namespace }),
    [settings.dateTimeFormat, settings.playMode.namespace],
  );
  const viewOptions = props.cardViewOptions ?? (board && column ? effectiveCardViewOptions(settings, board, column) : settings.cardViewOptions);
  const readOnly = state.readOnly || state.fileConflict !== null;
  const syntax = board && column ? resolveCardSyntax(item, column, board, settings) : (item.syntax ?? settings.cardSyntax);
  const compact = props.widthPreset === 'narrow' || props.widthPreset === 'very_narrow' || !!props.isCollapsed || !!item.contentCollapsed;
  const touch = TOUCH || !!props.touchSelectionMode;
  const inDialog = compact || TOUCH || !!props.reading?.dialog;
  const rawMode = props.reading?.raw ?? viewOptions.rawMode;
  const documentPath = handlePath(state.documentHandle);
  const media = { handle: state.documentHandle, boardName: board?.name ?? '' };

  const editing = useCardDraft(item, options, session);
  const [menu, setMenu] = useState<MenuAnchor | null>(null);
  const [confirmDelete, setConfirmDelete] = useState(false);
  const [leitner, setLeitner] = useState<{ revealed: boolean; choice: 'wrong' | 'correct' }>({ revealed: false, choice: 'correct' });
  const [focused, setFocused] = useState(false);
  const isEditing = editing.draft !== null;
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
    if (request.paste) {
      pendingPaste.current = {};
      // An open editor takes the paste on its next render.
      setPasteTick((n) => n + 1);
    }
    latestStart.current(request.caret ?? 'end', request.created ?? false);
  };

  useEffect(() => {
    const queued = takeQueuedEdit(item.id);
    if (queued) handleEditRequest(queued);
    const stops = [
      listenWindow<EditRequest>(ITEM_EDIT_REQUEST, (detail, event) => {
        if (detail?.itemId !== item.id) return;
        event.preventDefault();
        handleEditRequest(detail);
      }),
      listenWindow<ItemPasteRequest>(ITEM_PASTE_REQUEST, (detail, event) => {
        if (detail?.itemId !== item.id || readOnly) return;
        event.preventDefault();
        handleEditRequest({ itemId: item.id, paste: true });
      }),
      onItemCommandRequest(() => item.id, (detail) => {
        const command = commandFromRequest(detail);
        return command ? runCardCommand(command, latestDeps.current) : false;
      }),
      listenWindow<OpenCardMenuRequest>(OPEN_CARD_MENU, (detail) => {
        if (detail?.itemId === item.id && detail.anchorPoint) openMenu({ kind: 'point', ...detail.anchorPoint });
      }),
      listenWindow(CLOSE_CARD_MENUS, () => setMenu(null)),
      listenWindow<SyncDetail>(MENU_SYNC, (detail) => {
        if (detail?.ownerId !== item.id) setMenu(null);
      }),
    ];
    return () => stops.forEach((stop) => stop());
    // The listeners read the latest card state through refs.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [item.id, readOnly]);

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

  const onKeyDown = (event: KeyboardEvent<HTMLDivElement>) => {
    if (event.target !== root.current || isEditing) return;
    const command = cardKeyCommand(event, {
      apple,
      isGroupHead: item.kind === 'group',
      isGroupMember: item.groupId !== null,
      inArchive: !!column?.isArchive,
      leitner: { active: leitnerActive, revealed: leitner.revealed },
    });
    if (!command) return;
    event.preventDefault();
    if (readOnly && CHANGES_DOCUMENT.has(command.type)) return;
    runKeyCommand(command);
  };

  const runKeyCommand = (command: CardKeyCommand) => {
    const now = place();
    const currentBoard = session.getState().boards[boardIndex];
    if (!now || !currentBoard) return;
    const at = { boardIndex: now.boardIndex, columnIndex: now.columnIndex, itemIndex: now.itemIndex };
    const dispatchPlan = (action: ReturnType<typeof planMove>) => action && session.dispatch(action);
    const selection = readSelection(session.getState().selection);
    switch (command.type) {
      case 'focusColumn':
        session.dispatch({ type: 'SET_FOCUS', boardIndex, columnIndex, itemIndex: null });
        root.current?.closest<HTMLElement>('[data-column-root]')?.focus();
        return;
      case 'copy':
        runCardCommand({ id: 'copyCard' }, deps);
        return;
      case 'cut':
        runCardCommand({ id: 'cut' }, deps);
        return;
      case 'copyLink':
        runCardCommand({ id: 'copyLink' }, deps);
        return;
      case 'edit':
        startEdit(command.caret);
        return;
      case 'editAndPaste':
        pendingPaste.current = {};
        startEdit('end');
        return;
      case 'leitnerReveal':
        setLeitner((l) => ({ ...l, revealed: !l.revealed }));
        return;
      case 'leitnerSwitch':
        setLeitner((l) => ({ ...l, choice: l.choice === 'correct' ? 'wrong' : 'correct' }));
        return;
      case 'leitnerAnswer':
        dispatchPlan(planLeitnerAnswer(currentBoard, at, leitner.choice === 'correct'));
        setLeitner({ revealed: false, choice: 'correct' });
        return;
      case 'toggleGroup':
        session.dispatch({ type: 'TOGGLE_GROUP_COLLAPSE', groupId: item.id });
        return;
      case 'insert': {
        const fresh = emptyCard();
        const action = planInsert(currentBoard, at, command.where, fresh);
        if (!action) return;
        session.dispatch(action);
        requestCardEdit({ itemId: fresh.id, created: true });
        return;
      }
      case 'archive':
        runCardCommand({ id: 'archive' }, deps);
        return;
      case 'askDelete':
        setConfirmDelete(true);
        return;
      case 'openAddEditor':
        if (column) sendWindowEvent(COLUMN_ADD_REQUEST, { columnId: column.id, position: command.position });
        return;
      case 'moveToDone':
        dispatchPlan(planMoveToDone(currentBoard, at));
        return;
      case 'duplicate':
        dispatchPlan(planDuplicate(currentBoard, at, command.direction));
        return;
      case 'moveOutOfGroup':
        session.dispatch({ type: 'MOVE_GROUPED_CHILD_OUT_OF_GROUP', ...at, direction: command.direction });
        return;
      case 'move': {
        const inColumn = selection && selection.boardIndex === boardIndex ? { columnIndex: selection.columnIndex, itemIds: selection.itemIds } : null;
        dispatchPlan(planMove(currentBoard, at, command.direction, inColumn));
        focusCardElement(item.id);
        return;
      }
      case 'page': {
        const scroller = root.current?.closest<HTMLElement>('[data-column-scroll]');
        scroller?.scrollBy({ top: (command.direction === 'up' ? -1 : 1) * scroller.clientHeight * 0.9 });
        return;
      }
      case 'focusNeighbour': {
        const list = root.current?.closest('[data-column-root]') ?? root.current?.parentElement;
        const cards = [...(list?.querySelectorAll<HTMLElement>('[data-card-root]') ?? [])];
        const index = cards.indexOf(root.current!);
        const next = cards[index + (command.direction === 'up' ? -1 : 1)];
        if (next) next.focus();
        else list?.querySelector<HTMLElement>(`[data-add-target="${command.direction === 'up' ? 'top' : 'bottom'}"]`)?.focus();
        return;
      }
    }
  };

  const onPointerClick = (event: MouseEvent<HTMLDivElement>) => {
    if (isEditing || event.button !== 0) return;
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
    const members = column?.items.filter((c) => c.groupId === item.id).map((c) => c.id) ?? [];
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
    const outcome = await importDroppedFiles(files, services, media, !readOnly && state.documentHandle !== null);
    if (outcome.kind === 'refused') return notify(t(`itemCard.toasts.${outcome.reason}`));
    const now = place();
    if (!now) return;
    // Appended in the embed form the reader makes of `::<file name>`.
    const embeds = outcome.fileNames.map((name) => `![[${name}]]`).join('\n');
    const text = now.card.text.trimEnd() === '' ? embeds : `${now.card.text.trimEnd()}\n${embeds}`;
    session.dispatch({ type: 'EDIT_ITEM', boardIndex: now.boardIndex, columnIndex: now.columnIndex, itemIndex: now.itemIndex, item: { text } });
    notify(outcome.fileNames.length === 1 ? t('itemCard.toasts.fileAdded', { filename: outcome.fileNames[0] }) : t('itemCard.toasts.filesAdded', { count: outcome.fileNames.length }));
  };

  const tint = item.tint ? settings.tintingColours[item.tint] : undefined;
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
      tags={documentTags(state.boards, settings.tags)}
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
        style={{ ...(tint ? { ['--item-card-tint' as string]: tint } : {}), ['--item-card-blur' as string]: settings.cardBlur.blur, ...props.reading?.typographyStyle }}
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
        {...longPress}
      >
        {isEditing && !inDialog ? null : (
          <CardFace
            item={item}
            syntax={syntax}
            options={viewOptions}
            compact={compact}
            settings={settings}
            boardName={board?.name ?? ''}
            handle={state.documentHandle}
            documentPath={documentPath}
            now={session.now()}
            raw={rawMode ? { editText: cardEditText(item, options), onActivate: () => startEdit('end') } : null}
            onTagClick={(tag, append) => {
              session.dispatch({ type: 'SET_FILTER_MODE', mode: 'tags' });
              session.dispatch({ type: 'SET_FILTER', filter: append ? `${state.filter} ${tag}`.trim() : tag });
            }}
            onInternalLink={(target) =>
              void followInternalLink(target, {
                boards: session.getState().boards,
                documentPath,
                dispatch: session.dispatch,
                services,
                notify: (key) => notify(t(`itemCard.toasts.${key}`)),
                reveal: focusCardElement,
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
        {!inDialog ? editingSurface : null}
      </div>
      {inDialog ? editingSurface : null}
      {menu && board ? (
        <Menu
          anchor={menu}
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
      {confirmDelete ? (
        <ConfirmDialog
          title={t('itemCard.deleteCard.title')}
          message={t('itemCard.deleteCard.message')}
          cancelLabel={t('itemCard.deleteCard.cancel')}
          confirmLabel={t('itemCard.deleteCard.confirm')}
          destructive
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
