// The selection of several cards: its action bar, its menu, its shortcuts and the commands that
// other parts of the window request for it.
import { useEffect, useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';
import type { DocumentSession, DocumentWindowState } from '../document-state';
import { isMoveModifier, isTypingEvent, matchesShortcut } from '../shortcuts';
import { ConfirmDialog, Menu, type MenuAnchor, type MenuEntryItem, type MenuPage } from '../ui';
import { clipboardCardsFor, copySelectedCards, cutSelectedCards, onSelectionCommandRequest, pasteCardsAction } from '../workspace-commands';
import { editingLocked, type BoardAction } from './boardDispatch';
import type { Translate } from './columnMenu';
import { keyLabel } from './keyLabels';
import {
  deleteSelectionActions,
  pasteIndex,
  planSelectionCommand,
  selectionCommandEnabled,
  selectionInfo,
  type SelectionCommandRequest,
  type SelectionEffect,
  type SelectionInfo,
} from './model/selectionCommands';

export const OPEN_SELECTION_MENU_EVENT = 'kanban-open-selection-menu';
export const CLOSE_SELECTION_MENUS_EVENT = 'kanban-close-selection-menus';

function buildSelectionMenu(info: SelectionInfo, locked: boolean, t: Translate, run: (r: SelectionCommandRequest) => void, hasCards: boolean, touch: boolean): MenuPage {
  const entry = (command: string, label: string, extra: Partial<MenuEntryItem> = {}): MenuEntryItem => ({
    id: command,
    label,
    disabled: !selectionCommandEnabled(info, command, locked),
    onSelect: () => run({ command }),
    ...extra,
  });
  const sameColumnNote = info.multiColumn ? t('selection.sameColumnOnly') : undefined;
  const moveTargets = info.board.columns
    .map((column, index) => ({ column, index }))
    .filter(({ column, index }) => index !== info.selection.columnIndex && !column.isArchive);
  const paste = (at: 'top' | 'above' | 'below' | 'bottom', label: string): MenuEntryItem => ({
    id: `paste-${at}`,
    label,
    disabled: !hasCards || locked || info.multiColumn,
    onSelect: () => run({ command: 'paste', pasteAt: at }),
  });
  const doneName = info.board.columns[info.doneColumn]?.name ?? t('selection.doneFallback');
  return {
    id: 'selection',
    title: t('selection.count', { count: info.count }),
    context: t('selection.context'),
    note: sameColumnNote,
    sections: [
      {
        id: 'edit',
        items: [
          entry('editText', t('selection.editText'), { detail: t('selection.singleEditOnly') }),
          entry('cut', t('selection.cut'), { shortcut: keyLabel({ primary: true, key: 'X' }) }),
          entry('createGroup', t('selection.createGroup'), { shortcut: keyLabel({ primary: true, key: 'G' }) }),
          entry('merge', t('selection.merge'), { shortcut: keyLabel({ primary: true, key: 'M' }) }),
          entry('copyText', t('selection.copyText')),
          entry('copyCards', t('selection.copyCards'), { shortcut: keyLabel({ primary: true, key: 'C' }) }),
          entry('setCollapseMarker', t(info.allCollapsed ? 'selection.expandText' : 'selection.collapseText')),
          entry('duplicateSelected', t('selection.duplicate')),
        ],
      },
      {
        id: 'move',
        title: t('selection.moveSection'),
        items: [
          ...moveTargets.map(({ column, index }) => ({
            id: `move-${column.id}`,
            label: t('selection.moveTo', { columnName: column.name }),
            disabled: !selectionCommandEnabled(info, 'moveTo', locked),
            onSelect: () => run({ command: 'moveTo', columnIndex: index }),
          })),
          entry('moveDone', t('selection.moveTo', { columnName: doneName })),
          ...(info.inArchive ? [] : [entry('moveArchive', t('selection.moveToArchive'))]),
        ],
      },
      { id: 'ai', items: [entry('aiEdit', t('selection.aiEdit')), entry('aiAsk', t('selection.aiAsk'))] },
      {
        id: 'paste',
        items: [
          paste('top', t('selection.pasteTop')),
          paste('above', t('selection.pasteAbove')),
          paste('below', t('selection.pasteBelow')),
          paste('bottom', t('selection.pasteBottom')),
        ],
      },
      { id: 'clear', items: [entry('clear', t(touch ? 'selection.done' : 'selection.clear'))] },
    ],
    footer: entry('delete', t('selection.delete'), { destructive: true, shortcut: keyLabel({ primary: true, key: 'Backspace' }) }),
  };
}

export interface SelectionMenuHostProps {
  state: DocumentWindowState;
  session: DocumentSession;
  dispatch: (action: BoardAction) => void;
  notify: (text: string) => void;
}

export function SelectionMenuHost({ state, session, dispatch, notify }: SelectionMenuHostProps) {
  const { t } = useTranslation();
  const [anchor, setAnchor] = useState<MenuAnchor | null>(null);
  const [confirming, setConfirming] = useState<SelectionInfo | null>(null);
  const info = selectionInfo(state);
  const locked = editingLocked(state);
  const latest = useRef({ info, locked });
  latest.current = { info, locked };

  const apply = (effects: SelectionEffect[], current: SelectionInfo) => {
    for (const effect of effects) {
      switch (effect.kind) {
        case 'dispatch':
          dispatch(effect.action);
          break;
        case 'toast':
          notify(t(effect.key, effect.values));
          break;
        case 'confirmDelete':
          setConfirming(current);
          break;
        case 'copyCards':
          if (copySelectedCards(session.getState(), current.selection.boardIndex, current.cards.map((c) => c.id)))
            notify(t('selection.toasts.copied', { count: current.count }));
          else {
            console.error('Card clipboard could not be written');
            notify(t('selection.toasts.copyFailed'));
          }
          break;
        case 'copyText':
          void navigator.clipboard?.writeText?.(effect.text).then(
            () => notify(t('selection.toasts.textCopied')),
            () => notify(t('selection.toasts.copyFailed')),
          );
          break;
        case 'cut': {
          const action = cutSelectedCards(session.getState(), current.selection.boardIndex, current.cards.map((c) => c.id));
          if (!action) {
            notify(t('selection.toasts.copyFailed'));
            break;
          }
          dispatch(action);
          dispatch({ type: 'CLEAR_SELECTION' });
          notify(t('selection.toasts.cut', { count: current.count }));
          break;
        }
      }
    }
  };

  const run = (request: SelectionCommandRequest): boolean => {
    const { info: current, locked: isLocked } = latest.current;
    if (!current) return false;
    setAnchor(null);
    if (request.command === 'paste') {
      const position = { boardIndex: current.selection.boardIndex, columnIndex: current.selection.columnIndex, itemIndex: pasteIndex(current, request.pasteAt ?? 'bottom') };
      const pasted = clipboardCardsFor(session.getState());
      const action = pasteCardsAction(session.getState(), position, pasted);
      if (action) {
        dispatch(action);
        notify(t('column.toasts.cardsPasted', { count: pasted.cards.length }));
      }
      return action !== null;
    }
    const effects = planSelectionCommand(current, request, isLocked);
    apply(effects, current);
    return effects.length > 0;
  };
  const runRef = useRef(run);
  runRef.current = run;

  useEffect(() => {
    const open = (event: Event) => {
      const detail = (event as CustomEvent<{ anchorPoint?: { x: number; y: number } }>).detail;
      const point = detail?.anchorPoint ?? { x: window.innerWidth / 2, y: window.innerHeight / 2 };
      if (latest.current.info) setAnchor({ kind: 'point', x: point.x, y: point.y });
    };
    const close = () => setAnchor(null);
    window.addEventListener(OPEN_SELECTION_MENU_EVENT, open);
    window.addEventListener(CLOSE_SELECTION_MENUS_EVENT, close);
    const stopRequests = onSelectionCommandRequest((detail) => runRef.current({ command: String(detail.command), columnIndex: detail.columnIndex }));
    return () => {
      window.removeEventListener(OPEN_SELECTION_MENU_EVENT, open);
      window.removeEventListener(CLOSE_SELECTION_MENUS_EVENT, close);
      stopRequests();
    };
  }, []);

  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      const current = latest.current.info;
      if (!current || current.count < 2 || event.defaultPrevented || isTypingEvent(event)) return;
      const take = (request: SelectionCommandRequest | null) => {
        event.preventDefault();
        event.stopPropagation();
        if (request) runRef.current(request);
      };
      if (matchesShortcut(event, 'cutCards')) return take({ command: 'cut' });
      if (matchesShortcut(event, 'mergeSelection')) return take({ command: 'merge' });
      if (matchesShortcut(event, 'copySelection')) return take({ command: 'copyCards' });
      if (matchesShortcut(event, 'deleteSelection')) return take({ command: 'delete' });
      if (matchesShortcut(event, 'moveSelection')) {
        take(null);
        setAnchor({ kind: 'point', x: window.innerWidth / 2, y: window.innerHeight / 2 });
        return;
      }
      if (isMoveModifier(event) && !event.shiftKey && !event.ctrlKey && !event.metaKey && (event.key === 'ArrowUp' || event.key === 'ArrowDown')) {
        if (current.multiColumn || !current.allPlainTopLevel || latest.current.locked) return;
        take(null);
        const s = current.selection;
        dispatch({ type: 'MOVE_SELECTED_BLOCKS_IN_COLUMN', boardIndex: s.boardIndex, columnIndex: s.columnIndex, itemIds: s.itemIds, direction: event.key === 'ArrowUp' ? 'up' : 'down' });
      }
    };
    window.addEventListener('keydown', onKey, true);
    return () => window.removeEventListener('keydown', onKey, true);
  }, [dispatch]);

  // Read only while the menu is open: it looks through every card of the document.
  const hasCards = () => clipboardCardsFor(state).cards.length > 0;
  return (
    <>
      {info && info.count > 1 ? (
        <div className="board-selection-bar" role="toolbar" aria-label={t('selection.barLabel')}>
          <span className="board-selection-count">{t('selection.count', { count: info.count })}</span>
          <button type="button" className="tm-button" aria-haspopup="menu" onClick={(e) => setAnchor({ kind: 'element', element: e.currentTarget })}>
            {t('selection.actions')}
          </button>
          <button type="button" className="tm-button" onClick={() => dispatch({ type: 'CLEAR_SELECTION' })}>
            {t(info.selection.touchMode ? 'selection.done' : 'selection.clear')}
          </button>
        </div>
      ) : null}
      {anchor && info ? (
        <Menu page={buildSelectionMenu(info, locked, t, (r) => void run(r), hasCards(), info.selection.touchMode)} anchor={anchor} onClose={() => setAnchor(null)} />
      ) : null}
      {confirming ? (
        <ConfirmDialog
          title={t('selection.confirmDeleteTitle')}
          message={t('selection.confirmDeleteMessage', { count: confirming.count })}
          confirmLabel={t('common.delete')}
          cancelLabel={t('common.cancel')}
          destructive
          onCancel={() => setConfirming(null)}
          onConfirm={() => {
            const current = confirming;
            setConfirming(null);
            apply(deleteSelectionActions(current), current);
          }}
        />
      ) : null}
    </>
  );
}
