// The column tools of the Zen display: what the board's column toolbar offers, for the column
// shown in composition, with counts chosen for composition alone.
import { COUNT_MODES, COUNT_SCOPES } from '../document';
import type { MenuPage, MenuSection } from '../ui';
import type { MenuInputs } from './compositionMenus';

/** What the board's column toolbar offers, for the column in composition. */
export function columnToolsSection(inputs: MenuInputs, column: { canSort: boolean }): MenuSection {
  const { t, actions } = inputs;
  return {
    id: 'columnTools',
    title: t('composition.controls.columnTools'),
    items: [
      { id: 'displaySettings', label: t('composition.controls.displaySettings'), onSelect: actions.openDisplaySettings },
      { id: 'countDisplay', label: t('composition.controls.countDisplay'), page: countPage(inputs) },
      // Drafting cards for a column is not offered on the board either.
      { id: 'aiDraft', label: t('column.tools.aiDraft'), disabled: true },
      { id: 'export', label: t('column.tools.export'), onSelect: actions.exportColumn },
      { id: 'sort', label: t('column.tools.sort'), disabled: !column.canSort, keepOpen: true, onSelect: actions.sortCards },
    ],
  };
}

/** The counts of the column in composition; "as on the board" follows the board's choice. */
function countPage(inputs: MenuInputs): MenuPage {
  const { t, settings: s, actions } = inputs;
  const { countMode, countScope } = s.zen;
  const asOnBoard = t('composition.controls.countAsOnBoard');
  return {
    id: 'countDisplay',
    title: t('composition.controls.countDisplay'),
    context: t('composition.controls.zenDisplayScope'),
    sections: [
      {
        id: 'counts',
        items: [
          {
            kind: 'choices',
            id: 'mode',
            label: t('column.count.modesLabel'),
            choices: [
              ...COUNT_MODES.map((m) => ({ id: m, label: t(`column.count.modes.${m}`), checked: countMode === m, onSelect: () => actions.setZenDisplay({ countMode: m }) })),
              { id: 'board', label: asOnBoard, checked: countMode === undefined, onSelect: () => actions.setZenDisplay({ countMode: undefined }) },
            ],
          },
          {
            kind: 'choices',
            id: 'scope',
            label: t('column.count.scopesLabel'),
            choices: [
              ...COUNT_SCOPES.map((c) => ({ id: c, label: t(`column.count.scopes.${c}`), checked: countScope === c, onSelect: () => actions.setZenDisplay({ countScope: c }) })),
              { id: 'board', label: asOnBoard, checked: countScope === undefined, onSelect: () => actions.setZenDisplay({ countScope: undefined }) },
            ],
          },
        ],
      },
    ],
  };
}
