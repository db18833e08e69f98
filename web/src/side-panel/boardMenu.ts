// The board menu: on a board of the side panel and on the board title.
import { editingLocked } from '../board/boardDispatch';
import { readColumnClipboard } from '../board/model/columnClipboard';
import { COUNT_MODES, type CountMode } from '../document';
import type { DocumentWindowState } from '../document-state';
import { matchesShortcut, shortcutLabel, type ShortcutKeyEvent } from '../shortcuts';
import type { MenuPage } from '../ui';

export interface BoardMenuActions {
  rename: () => void;
  pasteColumn: () => void;
  duplicate: (below: boolean) => void;
  add: (below: boolean) => void;
  move: (down: boolean) => void;
  setIncluded: (field: 'exportIncluded' | 'playIncluded', value: boolean) => void;
  setCountMode: (mode: CountMode | null) => void;
  remove: () => void;
}

type T = (key: string, values?: Record<string, unknown>) => string;

export function boardMenuPage(state: DocumentWindowState, index: number, t: T, act: BoardMenuActions): MenuPage {
  const board = state.boards[index]!;
  const locked = editingLocked(state);
  const clipboard = readColumnClipboard();
  const key = (id: string) => (e: ShortcutKeyEvent) => matchesShortcut(e, id);
  const duplicateKeys = (e: ShortcutKeyEvent, down: boolean) =>
    matchesShortcut({ ...e, shiftKey: false }, 'moveBoard') && e.shiftKey && e.key === (down ? 'ArrowDown' : 'ArrowUp');
  return {
    id: 'boardMenu',
    title: board.name,
    context: t('rmb.boardContext'),
    note: locked ? t('rmb.boardEditUnavailable') : undefined,
    sections: [
      {
        id: 'board',
        title: t('rmb.board'),
        items: [
          { id: 'rename', label: t('sidePanel.menuRename'), shortcut: 'F2', disabled: locked, matchesKey: (e) => e.key === 'F2', onSelect: act.rename },
          { id: 'pasteColumn', label: t('sidePanel.menuPasteColumn'), disabled: locked || !clipboard, detail: clipboard ? undefined : t('rmb.emptyColumnClipboard'), onSelect: act.pasteColumn },
          {
            id: 'duplicate',
            label: t('rmb.duplicate'),
            disabled: locked,
            page: {
              id: 'duplicate',
              title: t('rmb.duplicate'),
              sections: [
                {
                  id: 'where',
                  items: [
                    { id: 'above', label: t('sidePanel.menuDuplicateAbove'), disabled: locked, matchesKey: (e) => duplicateKeys(e, false), onSelect: () => act.duplicate(false) },
                    { id: 'below', label: t('sidePanel.menuDuplicateBelow'), disabled: locked, matchesKey: (e) => duplicateKeys(e, true), onSelect: () => act.duplicate(true) },
                  ],
                },
              ],
            },
          },
        ],
      },
      {
        id: 'story',
        title: t('rmb.story'),
        items: [
          {
            kind: 'choices',
            id: 'play',
            label: t('sidePanel.menuIncludeInPlayMode'),
            choices: [{ id: 'play', label: t('sidePanel.menuIncludeInPlayMode'), checked: board.settings.playIncluded === true, disabled: locked, onSelect: () => act.setIncluded('playIncluded', board.settings.playIncluded !== true) }],
          },
        ],
      },
      {
        id: 'structure',
        title: t('rmb.structure'),
        items: [
          {
            id: 'add',
            label: t('common.addBoard'),
            disabled: locked,
            page: {
              id: 'add',
              title: t('common.addBoard'),
              sections: [
                {
                  id: 'where',
                  items: [
                    { id: 'above', label: t('sidePanel.menuAddAbove'), shortcut: shortcutLabel(t, 'addCardAbove'), disabled: locked, matchesKey: key('addCardAbove'), onSelect: () => act.add(false) },
                    { id: 'below', label: t('sidePanel.menuAddBelow'), shortcut: shortcutLabel(t, 'addCardBelow'), disabled: locked, matchesKey: key('addCardBelow'), onSelect: () => act.add(true) },
                  ],
                },
              ],
            },
          },
          {
            id: 'move',
            label: t('rmb.moveBoard'),
            disabled: locked || state.boards.length < 2,
            page: {
              id: 'move',
              title: t('rmb.moveBoard'),
              sections: [
                {
                  id: 'where',
                  items: [
                    { id: 'up', label: t('sidePanel.menuMoveUp'), disabled: locked || index === 0, matchesKey: (e) => matchesShortcut(e, 'moveBoard') && e.key === 'ArrowUp', onSelect: () => act.move(false) },
                    { id: 'down', label: t('sidePanel.menuMoveDown'), disabled: locked || index === state.boards.length - 1, matchesKey: (e) => matchesShortcut(e, 'moveBoard') && e.key === 'ArrowDown', onSelect: () => act.move(true) },
                  ],
                },
              ],
            },
          },
        ],
      },
      {
        id: 'properties',
        title: t('rmb.properties'),
        items: [
          {
            kind: 'choices',
            id: 'export',
            label: t('sidePanel.menuIncludeInExport'),
            choices: [{ id: 'export', label: t('sidePanel.menuIncludeInExport'), checked: board.settings.exportIncluded !== false, disabled: locked, onSelect: () => act.setIncluded('exportIncluded', board.settings.exportIncluded === false) }],
          },
          {
            kind: 'choices',
            id: 'counts',
            label: t('countStats.boardMenuSection'),
            choices: [
              ...COUNT_MODES.map((m) => ({ id: m, label: t(`countStats.modes.${m}`), checked: board.settings.boardCountMode === m, disabled: locked, onSelect: () => act.setCountMode(m) })),
              { id: 'global', label: t('countStats.useGlobalDefault'), checked: board.settings.boardCountMode === null, disabled: locked, onSelect: () => act.setCountMode(null) },
            ],
          },
        ],
      },
      {
        id: 'delete',
        items: [{ id: 'delete', label: t('sidePanel.menuDelete'), shortcut: shortcutLabel(t, 'deleteBoard'), destructive: true, disabled: locked, matchesKey: key('deleteBoard'), onSelect: act.remove }],
      },
    ],
  };
}
