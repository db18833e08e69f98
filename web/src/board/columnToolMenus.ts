// The option menus of a column's width and count buttons, and the menu of the tools that are not
// in the header (all of them in a very narrow column).
import { createElement } from 'react';
import { COLUMN_WIDTH_PRESETS, COUNT_MODES, COUNT_SCOPES, type Board, type Column } from '../document';
import { sortColumnItems } from '../editing';
import type { MenuPage } from '../ui';
import type { BoardAction } from './boardDispatch';
import type { ColumnTool } from './ColumnHeader';
import type { Translate } from './columnMenu';
import { columnWidthOf, hasWidthOverride } from './model/columnFacts';

export function buildWidthMenu(
  board: Board,
  boardIndex: number,
  columnIndex: number,
  t: Translate,
  dispatch: (a: BoardAction) => void,
  locked: boolean,
  openComposition?: () => void,
): MenuPage {
  const current = columnWidthOf(board, columnIndex);
  const override = hasWidthOverride(board, columnIndex);
  const at = { boardIndex, columnIndex };
  return {
    id: 'width',
    title: t('column.width.title'),
    context: board.columns[columnIndex]?.name,
    sections: [
      {
        id: 'presets',
        items: [
          {
            kind: 'choices',
            id: 'preset',
            label: t('column.width.title'),
            choices: COLUMN_WIDTH_PRESETS.map((preset) => ({
              id: preset,
              label: t(`column.width.presets.${preset}`),
              checked: current === preset,
              disabled: locked,
              onSelect: () => dispatch({ type: 'SET_COLUMN_WIDTH_OVERRIDE', ...at, preset }),
            })),
          },
          ...(override
            ? [
                {
                  id: 'boardDefault',
                  label: t('column.width.useBoardDefault'),
                  disabled: locked,
                  onSelect: () => {
                    const preset = board.settings.columnWidth.default;
                    if (typeof preset === 'number') dispatch({ type: 'SET_COLUMN_CUSTOM_WIDTH', ...at, width: preset });
                    else dispatch({ type: 'SET_COLUMN_WIDTH_OVERRIDE', ...at, preset });
                  },
                },
              ]
            : []),
          { id: 'composition', label: t('column.width.openComposition'), disabled: !openComposition, onSelect: openComposition },
        ],
      },
    ],
  };
}

/** A `::count_view` or `::no_count_view` on the heading decides the counts instead of the menu. */
export function countModeLocked(column: Pick<Column, 'countView'>, locked: boolean): boolean {
  return locked || column.countView !== undefined;
}

/** Whether sorting would change the order of the cards. */
export function columnSortable(items: Column['items'], now = new Date()): boolean {
  return sortColumnItems(items, now) !== items;
}

export function buildCountMenu(board: Board, boardIndex: number, column: Column, t: Translate, dispatch: (a: BoardAction) => void, locked: boolean): MenuPage {
  const mode = board.settings.columnCountModes[column.name];
  const scope = board.settings.columnCountScopes[column.name];
  const setMode = (value: string | null) => {
    const modes = { ...board.settings.columnCountModes };
    if (value === null) delete modes[column.name];
    else modes[column.name] = value as (typeof COUNT_MODES)[number];
    dispatch({ type: 'UPDATE_BOARD_SETTINGS', boardIndex, settings: { columnCountModes: modes } });
  };
  const setScope = (value: string | null) => {
    const scopes = { ...board.settings.columnCountScopes };
    if (value === null) delete scopes[column.name];
    else scopes[column.name] = value as (typeof COUNT_SCOPES)[number];
    dispatch({ type: 'UPDATE_BOARD_SETTINGS', boardIndex, settings: { columnCountScopes: scopes } });
  };
  return {
    id: 'count',
    title: t('column.count.title'),
    context: column.name,
    sections: [
      {
        id: 'modes',
        items: [
          {
            kind: 'choices',
            id: 'mode',
            label: t('column.count.modesLabel'),
            choices: [
              ...COUNT_MODES.map((m) => ({ id: m, label: t(`column.count.modes.${m}`), checked: mode === m, disabled: locked, onSelect: () => setMode(m) })),
              { id: 'global', label: t('column.count.useGlobalDefault'), checked: mode === undefined, disabled: locked, onSelect: () => setMode(null) },
            ],
          },
          {
            kind: 'choices',
            id: 'scope',
            label: t('column.count.scopesLabel'),
            choices: [
              ...COUNT_SCOPES.map((s) => ({ id: s, label: t(`column.count.scopes.${s}`), checked: scope === s, disabled: locked, onSelect: () => setScope(s) })),
              { id: 'global', label: t('column.count.useGlobalScope'), checked: scope === undefined, disabled: locked, onSelect: () => setScope(null) },
            ],
          },
        ],
      },
    ],
  };
}

export function buildToolsMenu(columnName: string, tools: ColumnTool[], t: Translate): MenuPage {
  return {
    id: 'tools',
    title: columnName,
    context: t('column.tools.actions'),
    sections: [
      {
        id: 'tools',
        items: tools.map((tool) => ({
          id: tool.id,
          label: tool.label,
          icon: createElement(tool.icon, { size: 16, 'aria-hidden': true }),
          disabled: tool.disabled,
          onSelect: () => tool.onClick(document.activeElement as HTMLElement),
        })),
      },
    ],
  };
}
