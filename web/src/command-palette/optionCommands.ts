// Sub-commands that set one option to one of its values: how cards are shown (raw or rendered,
// their format, tags, counts) and the story and look properties of columns and cards. Each value
// is an entry whose id is the parent's id, a point and the value.
import { COUNT_MODES, TINT_NAMES, type BlurMode, type CardSyntax, type Board, type Column, type CountMode, type TagVisibility, type TintName } from '../document';
import type { CommandContext, CommandSection, PaletteCommand } from './types';

export interface OptionValue<T> {
  id: string;
  value: T;
  label: string;
}

/** One entry per value, each disabled while it is the current one (when `current` is given). */
export function valueCommands<T>(
  parent: string,
  section: CommandSection,
  ctx: CommandContext,
  property: string,
  values: readonly OptionValue<T>[],
  apply: (c: CommandContext, value: T) => void,
  current?: (c: CommandContext) => T,
): PaletteCommand[] {
  return values.map((v) => ({
    id: `${parent}.${v.id}`,
    title: ctx.t('commandPalette.commands.propertyValue', { property, value: v.label }),
    section,
    isAvailable: (c: CommandContext) => !current || current(c) !== v.value,
    run: (c: CommandContext) => apply(c, v.value),
  }));
}

type T = CommandContext['t'];

export const rawValues = (t: T): OptionValue<boolean>[] => [
  { id: 'raw', value: true, label: t('commandPalette.values.raw') },
  { id: 'rendered', value: false, label: t('commandPalette.values.rendered') },
];

export const syntaxValues = (t: T, inherit: boolean): OptionValue<CardSyntax | null>[] => [
  { id: 'markdown', value: 'markdown', label: t('cardMenu.markdown') },
  { id: 'fountain', value: 'fountain', label: t('cardMenu.fountain') },
  { id: 'raw', value: 'raw', label: t('cardMenu.raw') },
  ...(inherit ? [{ id: 'inherit', value: null, label: t('cardMenu.inherit') }] : []),
];

export const countModeValues = (t: T): OptionValue<CountMode>[] =>
  COUNT_MODES.map((m) => ({ id: m, value: m, label: t(`column.count.modes.${m}`) }));

export const tagVisibilityValues = (t: T): OptionValue<TagVisibility>[] => [
  { id: 'all', value: 'all', label: t('viewOptions.tagAll') },
  { id: 'free', value: 'free', label: t('viewOptions.tagFree') },
  { id: 'none', value: 'none', label: t('viewOptions.tagNone') },
];

export const tintValues = (t: T, defaultKey: string, namesKey: string): OptionValue<TintName | null>[] => [
  { id: 'none', value: null, label: t(defaultKey) },
  ...TINT_NAMES.map((name) => ({ id: name, value: name, label: t(`${namesKey}.${name}`) })),
];

export const blurValues = (t: T): OptionValue<BlurMode | null>[] => [
  { id: 'none', value: null, label: t('cardMenu.blurOff') },
  { id: 'always', value: 'always', label: t('cardMenu.blurAlways') },
  { id: 'focus', value: 'focus', label: t('cardMenu.blurFocus') },
  { id: 'focus_h1', value: 'focus_h1', label: t('cardMenu.blurFocusH1') },
  { id: 'leitner', value: 'leitner', label: t('cardMenu.blurLeitner') },
];

export const playValues = (t: T, inherit: boolean): OptionValue<boolean | null>[] => [
  { id: 'on', value: true, label: t('cardMenu.playOn') },
  { id: 'off', value: false, label: t('cardMenu.playOff') },
  ...(inherit ? [{ id: 'inherit', value: null, label: t('cardMenu.inherit') }] : []),
];

/** The raw-mode flag in force for a column: its own override, else the document's. */
export function columnRawMode(board: Board, column: Column, target: 'board' | 'read', ctx: CommandContext): boolean {
  const s = ctx.state.settings;
  if (target === 'board') return board.settings.columnCardViewOptions[column.name]?.rawMode ?? s.cardViewOptions.rawMode;
  return board.settings.columnReadViewOptions[column.name]?.rawMode ?? s.readViewOptions.rawMode;
}
