// The pages of the composition controls, built from the settings of this board and what the
// writer can do from them. Each page can also be opened on its own from the palette.
import type { Board } from '../document';
import type { MenuEntryItem, MenuPage, MenuSection } from '../ui';
import { BACKDROP_SWATCHES, BUILT_IN_PROFILES, PROFILE_RANGES, type Preset, type ProfileField } from './preferences';
import type { BackdropFit, CompositionSettings } from './useCompositionSettings';
import { columnToolsSection } from './columnToolsMenu';
import type { ZenDisplay } from './zenDisplay';
import type { NumberKey } from './preferences';
import { isZenSelected, resolveZenEntry, type ZenPlace, type ZenWorkspace } from './zenWorkspace';

export const COMPOSITION_MENUS = ['navigation', 'jump', 'choose', 'appearance', 'typography', 'paper', 'backdrop', 'more'] as const;
export type CompositionMenu = (typeof COMPOSITION_MENUS)[number];

type T = (key: string, values?: Record<string, unknown>) => string;

export interface ZenNavigation {
  workspace: ZenWorkspace;
  canPrevious: boolean;
  canNext: boolean;
  previous: () => void;
  next: () => void;
  toggle: (place: ZenPlace) => void;
  choose: (choice: 'all' | 'none' | 'invert') => void;
  /** Shows that card of that column. */
  jump: (place: ZenPlace, itemIndex: number) => void;
}

export interface MenuActions {
  setNumber: (key: NumberKey, value: number | null) => void;
  setProfileField: (field: ProfileField, value: number) => void;
  choosePreset: (preset: Preset) => void;
  resetPreset: () => void;
  setBackdropType: (type: 'theme') => void;
  setBackdropColor: (colour: string) => void;
  chooseImage: () => void;
  clearImage: () => void;
  setBackdropFit: (fit: BackdropFit) => void;
  setFontFamily: (id: string) => void;
  setTypewriter: (on: boolean) => void;
  setKeepVisible: (on: boolean) => void;
  setZenDisplay: (change: Partial<ZenDisplay>) => void;
  openDisplaySettings: () => void;
  exportColumn: () => void;
  sortCards: () => void;
  openMenu: (menu: CompositionMenu) => void;
  toggleTheme?: () => void;
  saveWorkspace?: () => void;
  exit: () => void;
}

export interface MenuInputs {
  t: T;
  settings: CompositionSettings;
  fonts: readonly { id: string; label: string }[];
  actions: MenuActions;
  boards: readonly Board[];
  zen: ZenNavigation | null;
  shortcuts: { previous: string; next: string };
  /** The column shown, for its tools; null while none is. */
  column: { canSort: boolean } | null;
}

const FITS: readonly BackdropFit[] = ['cover', 'contain', 'stretch', 'tile'];
const PRESETS: readonly Preset[] = ['standard', 'page'];
const PAPER_STEPS: Record<ProfileField, number> = {
  paperOffset: 2,
  paperOffsetBottom: 2,
  paperOpacity: 0.1,
  cardOpacity: 0.1,
  coloredCardOpacity: 0.1,
  cardGap: 2,
  columnBorderOpacity: 0.1,
  cardBorderOpacity: 0.1,
};
const PAPER_UNITS: Partial<Record<ProfileField, string>> = { paperOffset: 'vh', paperOffsetBottom: 'vh', cardGap: 'px' };

function stepper(id: string, label: string, value: number, unit: string, change: (by: number) => void, step: number, reset: () => void, t: T): MenuSection {
  return {
    id,
    title: `${label}: ${Math.round(value * 100) / 100}${unit}`,
    items: [
      { id: `${id}-less`, label: `${label} −`, keepOpen: true, onSelect: () => change(-step) },
      { id: `${id}-more`, label: `${label} +`, keepOpen: true, onSelect: () => change(step) },
      { id: `${id}-reset`, label: `${label}: ${t('composition.controls.reset')}`, keepOpen: true, onSelect: reset },
    ],
  };
}

function numberSection(inputs: MenuInputs, key: NumberKey, label: string, step: number, unit = ''): MenuSection {
  const { settings, actions, t } = inputs;
  const value = settings.numbers[key];
  return stepper(key, label, value, unit, (by) => actions.setNumber(key, value + by), step, () => actions.setNumber(key, null), t);
}

function link(menu: CompositionMenu, label: string, actions: MenuActions): MenuEntryItem {
  // The panel stays: the next page takes its place.
  return { id: `open-${menu}`, label, keepOpen: true, onSelect: () => actions.openMenu(menu) };
}

function check(id: string, label: string, on: boolean, toggle: () => void): MenuEntryItem {
  return { id, label, detail: on ? '✓' : undefined, keepOpen: true, onSelect: toggle };
}

function appearancePage(inputs: MenuInputs): MenuPage {
  const { t, settings: s, actions } = inputs;
  return {
    id: 'appearance',
    title: t('composition.controls.appearance'),
    note: t('composition.controls.resetPresetHint'),
    sections: [
      {
        id: 'presets',
        items: [
          { kind: 'choices', id: 'preset', label: t('composition.controls.appearance'), choices: PRESETS.map((p) => ({ id: p, label: t(`composition.controls.presets.${p}`), checked: s.appearance.active === p, onSelect: () => actions.choosePreset(p) })) },
          { id: 'resetPreset', label: t('composition.controls.resetPreset'), keepOpen: true, onSelect: actions.resetPreset },
        ],
      },
      numberSection(inputs, 'kanban_composition_paper_width', t('composition.controls.paperWidth'), 5, 'ch'),
      numberSection(inputs, 'kanban_composition_text_scale', t('composition.controls.textScale'), 0.1),
      numberSection(inputs, 'kanban_composition_backdrop_dim', t('composition.controls.backdropDim'), 0.1),
      {
        id: 'pages',
        items: [
          link('backdrop', t('composition.controls.backdrop'), actions),
          link('paper', t('composition.controls.paper'), actions),
          link('typography', t('composition.controls.typography'), actions),
        ],
      },
      {
        id: 'writing',
        title: t('composition.controls.writing'),
        items: [
          check('typewriter', t('composition.controls.typewriter'), s.typewriter, () => actions.setTypewriter(!s.typewriter)),
        ],
      },
      numberSection(inputs, 'kanban_composition_dim', t('composition.controls.dimming'), 0.1),
      {
        id: 'zenDisplay',
        title: `${t('composition.controls.zenDisplay')} · ${t('composition.controls.zenDisplayScope')}`,
        items: [
          check('toolbar', t('composition.controls.showColumnToolbar'), s.zen.toolbarVisible, () => actions.setZenDisplay({ toolbarVisible: !s.zen.toolbarVisible })),
          check('readMode', t('composition.controls.readMode'), s.zen.readMode, () => actions.setZenDisplay({ readMode: !s.zen.readMode })),
          check('collapsed', t('composition.controls.collapseCards'), s.zen.collapsed, () => actions.setZenDisplay({ collapsed: !s.zen.collapsed })),
        ],
      },
      ...(inputs.column ? [columnToolsSection(inputs, inputs.column)] : []),
    ],
  };
}

function backdropPage(inputs: MenuInputs): MenuPage {
  const { t, settings: s, actions } = inputs;
  return {
    id: 'backdrop',
    title: t('composition.controls.backdrop'),
    sections: [
      {
        id: 'backdrop',
        items: [
          {
            kind: 'choices',
            id: 'backdropType',
            label: t('composition.controls.backdropColor'),
            choices: [
              { id: 'theme', label: t('composition.controls.backdropTheme'), checked: s.backdropType === 'theme', onSelect: () => actions.setBackdropType('theme') },
              ...BACKDROP_SWATCHES.map((colour) => ({ id: colour, label: colour, swatch: colour, checked: s.backdropType === 'color' && s.backdropColor === colour, onSelect: () => actions.setBackdropColor(colour) })),
            ],
          },
          { id: 'chooseImage', label: t('composition.controls.chooseImage'), onSelect: actions.chooseImage },
          ...(s.backdropImage ? [{ id: 'clearImage', label: t('composition.controls.clearImage'), onSelect: actions.clearImage }] : []),
          { kind: 'choices', id: 'fit', label: t('composition.controls.fit'), choices: FITS.map((f) => ({ id: f, label: t(`composition.controls.fits.${f}`), checked: s.backdropFit === f, onSelect: () => actions.setBackdropFit(f) })) },
        ],
      },
      numberSection(inputs, 'kanban_composition_backdrop_blur', t('composition.controls.blur'), 4, 'px'),
    ],
  };
}

function paperPage(inputs: MenuInputs): MenuPage {
  const { t, settings: s, actions } = inputs;
  const profile = s.appearance.profiles[s.appearance.active];
  return {
    id: 'paper',
    title: t('composition.controls.paper'),
    context: t(`composition.controls.presets.${s.appearance.active}`),
    sections: (Object.keys(PROFILE_RANGES) as ProfileField[]).map((field) =>
      stepper(
        field,
        t(`composition.controls.${field}`),
        profile[field],
        PAPER_UNITS[field] ?? '',
        (by) => actions.setProfileField(field, profile[field] + by),
        PAPER_STEPS[field],
        () => actions.setProfileField(field, BUILT_IN_PROFILES[s.appearance.active][field]),
        t,
      ),
    ),
  };
}

function typographyPage(inputs: MenuInputs): MenuPage {
  const { t, settings: s, actions } = inputs;
  return {
    id: 'typography',
    title: t('composition.controls.typography'),
    sections: [
      {
        id: 'font',
        items: [
          {
            kind: 'choices',
            id: 'font',
            label: t('composition.controls.typography'),
            choices: [{ id: 'default', label: t('composition.controls.fontDefault') }, ...inputs.fonts].map((f) => ({ id: f.id, label: f.label, checked: s.fontFamily === f.id, onSelect: () => actions.setFontFamily(f.id) })),
          },
        ],
      },
      numberSection(inputs, 'kanban_composition_line_height', t('composition.controls.lineHeight'), 0.1),
    ],
  };
}

function morePage(inputs: MenuInputs): MenuPage {
  const { t, settings: s, actions } = inputs;
  return {
    id: 'more',
    title: t('composition.controls.more'),
    sections: [
      {
        id: 'more',
        items: [
          check('keepVisible', t('composition.controls.keepVisible'), s.keepVisible, () => actions.setKeepVisible(!s.keepVisible)),
          ...(actions.toggleTheme ? [{ id: 'theme', label: t('composition.controls.theme'), onSelect: actions.toggleTheme }] : []),
          ...(actions.saveWorkspace ? [{ id: 'saveWorkspace', label: t('composition.controls.saveWorkspace'), onSelect: actions.saveWorkspace }] : []),
          { id: 'exit', label: t('composition.controls.exit'), onSelect: actions.exit },
        ],
      },
    ],
  };
}

function navigationPage(inputs: MenuInputs, zen: ZenNavigation): MenuPage {
  const { t, actions } = inputs;
  return {
    id: 'navigation',
    title: t('composition.workspace.navigation'),
    sections: [
      {
        id: 'steps',
        items: [
          { id: 'previous', label: t('composition.workspace.previous'), shortcut: inputs.shortcuts.previous, disabled: !zen.canPrevious, keepOpen: true, onSelect: zen.previous },
          { id: 'next', label: t('composition.workspace.next'), shortcut: inputs.shortcuts.next, disabled: !zen.canNext, keepOpen: true, onSelect: zen.next },
          link('jump', t('composition.workspace.jump'), actions),
          link('choose', t('composition.workspace.choose'), actions),
        ],
      },
    ],
  };
}

function firstLine(text: string): string {
  return text.split('\n').find((line) => line.trim() !== '')?.trim().slice(0, 80) ?? '';
}

/** The cards of the chosen columns, each an entry found by its whole text. */
function jumpPage(inputs: MenuInputs, zen: ZenNavigation): MenuPage {
  const { t, boards } = inputs;
  const sections: MenuSection[] = [];
  for (const entry of zen.workspace.selected) {
    const place = resolveZenEntry(boards, entry);
    if (!place) continue;
    const column = boards[place.boardIndex]!.columns[place.columnIndex]!;
    sections.push({
      id: `${place.boardIndex}:${place.columnIndex}`,
      title: `${boards[place.boardIndex]!.name} / ${column.name}`,
      items: column.items.map((card, itemIndex) => ({
        id: card.id,
        label: firstLine(card.text) || '…',
        keywords: [card.text, column.name],
        onSelect: () => zen.jump(place, itemIndex),
      })),
    });
  }
  return { id: 'jump', title: t('composition.workspace.jump'), sections };
}

function choosePage(inputs: MenuInputs, zen: ZenNavigation): MenuPage {
  const { t, boards } = inputs;
  const count = zen.workspace.selected.length;
  return {
    id: 'choose',
    title: t('composition.workspace.choose'),
    context: count === 0 ? t('composition.workspace.empty') : t('composition.workspace.selected', { count }),
    sections: [
      {
        id: 'choices',
        items: (['all', 'none', 'invert'] as const).map((choice) => ({ id: choice, label: t(`composition.workspace.${choice}`), keepOpen: true, onSelect: () => zen.choose(choice) })),
      },
      ...boards.map((board, boardIndex) => ({
        id: `board-${boardIndex}`,
        title: t('composition.workspace.boardColumns', { board: board.name }),
        items: board.columns.map((column, columnIndex) =>
          check(`column-${boardIndex}-${columnIndex}`, column.name, isZenSelected(boards, zen.workspace, { boardIndex, columnIndex }), () => zen.toggle({ boardIndex, columnIndex })),
        ),
      })),
    ],
  };
}

export function compositionMenuPage(menu: CompositionMenu, inputs: MenuInputs): MenuPage | null {
  switch (menu) {
    case 'appearance':
      return appearancePage(inputs);
    case 'backdrop':
      return backdropPage(inputs);
    case 'paper':
      return paperPage(inputs);
    case 'typography':
      return typographyPage(inputs);
    case 'more':
      return morePage(inputs);
    case 'navigation':
      return inputs.zen ? navigationPage(inputs, inputs.zen) : null;
    case 'jump':
      return inputs.zen ? jumpPage(inputs, inputs.zen) : null;
    case 'choose':
      return inputs.zen ? choosePage(inputs, inputs.zen) : null;
  }
}
