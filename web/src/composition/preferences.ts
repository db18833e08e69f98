// Composition settings per document and board: `<key>:v2:<path>::<board>`. Older unscoped values
// are copied once into the first document and board that reads them.
import { readStored, removeStored, writeStored } from '../read-window/storage';

export const MIGRATION_KEY = 'kanban_composition_scope_migration_v2';
export const GOAL_PREFIX = 'kanban_composition_goal';
export const CONTROLS_VISIBLE_KEY = 'kanban_zen_controls_visible';

export interface Range {
  min: number;
  max: number;
  default: number;
}

export const NUMBER_KEYS = {
  kanban_composition_paper_width: { min: 50, max: 100, default: 70 },
  kanban_composition_text_scale: { min: 0.8, max: 1.4, default: 1 },
  kanban_composition_backdrop_dim: { min: 0, max: 0.8, default: 0 },
  kanban_composition_backdrop_blur: { min: 0, max: 40, default: 0 },
  kanban_composition_line_height: { min: 1, max: 2.4, default: 1.6 },
  kanban_composition_dim: { min: 0, max: 1, default: 0 },
} satisfies Record<string, Range>;

export type NumberKey = keyof typeof NUMBER_KEYS;

export const PROFILE_RANGES = {
  paperOffset: { min: 0, max: 40, default: 0 },
  paperOffsetBottom: { min: 0, max: 40, default: 0 },
  paperOpacity: { min: 0, max: 1, default: 1 },
  cardOpacity: { min: 0, max: 1, default: 1 },
  coloredCardOpacity: { min: 0, max: 1, default: 1 },
  cardGap: { min: -24, max: 32, default: 8 },
  columnBorderOpacity: { min: 0, max: 1, default: 1 },
  cardBorderOpacity: { min: 0, max: 1, default: 1 },
} satisfies Record<string, Range>;

export type ProfileField = keyof typeof PROFILE_RANGES;
export type AppearanceProfile = Record<ProfileField, number>;
export type Preset = 'standard' | 'page';

export interface Appearance {
  active: Preset;
  profiles: Record<Preset, AppearanceProfile>;
}

const OLDER_PROFILE_KEYS: Record<ProfileField, string> = {
  paperOffset: 'kanban_composition_paper_offset',
  paperOffsetBottom: 'kanban_composition_paper_offset_bottom',
  paperOpacity: 'kanban_composition_paper_opacity',
  cardOpacity: 'kanban_composition_card_opacity',
  coloredCardOpacity: 'kanban_composition_colored_card_opacity',
  cardGap: 'kanban_composition_card_gap',
  columnBorderOpacity: 'kanban_composition_column_border_opacity',
  cardBorderOpacity: 'kanban_composition_card_border_opacity',
};

export const STANDARD_PROFILE: AppearanceProfile = { paperOffset: 0, paperOffsetBottom: 0, paperOpacity: 1, cardOpacity: 1, coloredCardOpacity: 1, cardGap: 8, columnBorderOpacity: 1, cardBorderOpacity: 1 };
export const PAGE_PROFILE: AppearanceProfile = { paperOffset: 0, paperOffsetBottom: 0, paperOpacity: 0, cardOpacity: 0, coloredCardOpacity: 0, cardGap: -20, columnBorderOpacity: 0, cardBorderOpacity: 0 };
export const BUILT_IN_PROFILES: Record<Preset, AppearanceProfile> = { standard: STANDARD_PROFILE, page: PAGE_PROFILE };

export const BACKDROP_SWATCHES = ['#f5f1e8', '#e7e2d6', '#dfe7e3', '#e3e1ec', '#2b2f3a', '#1f2933', '#2a2422', '#11221f'];

const TEXT_KEYS = [
  'kanban_composition_backdrop_type',
  'kanban_composition_backdrop_color',
  'kanban_composition_backdrop_image',
  'kanban_composition_backdrop_fit',
  'kanban_composition_typewriter',
  'kanban_composition_font_family',
  'kanban_zen_display',
  'kanban_zen_appearance',
];
/** Every key stored per document and board. */
export const SCOPED_KEYS: readonly string[] = [...Object.keys(NUMBER_KEYS), ...Object.values(OLDER_PROFILE_KEYS), ...TEXT_KEYS];

export function normalisedDocumentPath(path: string): string {
  return path.replace(/\\/g, '/').replace(/\/+$/, '');
}

export interface CompositionScope {
  documentPath: string;
  boardName: string;
}

function scopeSuffix(scope: CompositionScope): string | null {
  const path = normalisedDocumentPath(scope.documentPath);
  const board = scope.boardName.trim();
  if (path === '' || board === '') return null;
  return `:v2:${encodeURIComponent(path)}::${encodeURIComponent(board)}`;
}

export function scopedKey(key: string, scope: CompositionScope): string | null {
  const suffix = scopeSuffix(scope);
  return suffix === null ? null : `${key}${suffix}`;
}

function migrate(scope: CompositionScope): void {
  if (readStored(MIGRATION_KEY) === 'true') return;
  for (const key of SCOPED_KEYS) {
    const older = readStored(key);
    const target = scopedKey(key, scope);
    if (older !== null && target !== null && readStored(target) === null) writeStored(target, older);
  }
  writeStored(MIGRATION_KEY, 'true');
}

export function readScoped(key: string, scope: CompositionScope): string | null {
  const target = scopedKey(key, scope);
  if (target === null) return null;
  migrate(scope);
  return readStored(target);
}

export function writeScoped(key: string, scope: CompositionScope, value: string | null): void {
  const target = scopedKey(key, scope);
  if (target === null) return;
  if (value === null) removeStored(target);
  else writeStored(target, value);
}

export function clampTo(range: Range, value: unknown): number {
  const n = typeof value === 'number' ? value : typeof value === 'string' && value.trim() !== '' ? Number(value) : NaN;
  if (!Number.isFinite(n)) return range.default;
  return Math.min(range.max, Math.max(range.min, n));
}

export function readNumber(key: NumberKey, scope: CompositionScope): number {
  return clampTo(NUMBER_KEYS[key], readScoped(key, scope));
}

function parseJson(text: string | null): unknown {
  if (text === null) return undefined;
  try {
    return JSON.parse(text);
  } catch {
    return undefined;
  }
}

function readProfile(raw: unknown, fallback: AppearanceProfile): AppearanceProfile {
  const record = raw && typeof raw === 'object' ? (raw as Record<string, unknown>) : {};
  const out = {} as AppearanceProfile;
  for (const field of Object.keys(PROFILE_RANGES) as ProfileField[])
    out[field] = record[field] === undefined ? fallback[field] : clampTo({ ...PROFILE_RANGES[field], default: fallback[field] }, record[field]);
  return out;
}

export function readAppearance(scope: CompositionScope): Appearance {
  const olderStandard = {} as AppearanceProfile;
  for (const field of Object.keys(PROFILE_RANGES) as ProfileField[])
    olderStandard[field] = clampTo({ ...PROFILE_RANGES[field], default: STANDARD_PROFILE[field] }, readScoped(OLDER_PROFILE_KEYS[field], scope));
  const raw = parseJson(readScoped('kanban_zen_appearance', scope)) as { active?: unknown; profiles?: Record<string, unknown> } | undefined;
  return {
    active: raw?.active === 'page' ? 'page' : 'standard',
    profiles: {
      standard: readProfile(raw?.profiles?.standard, olderStandard),
      page: readProfile(raw?.profiles?.page, PAGE_PROFILE),
    },
  };
}

export function writeAppearance(scope: CompositionScope, appearance: Appearance): void {
  writeScoped('kanban_zen_appearance', scope, JSON.stringify(appearance));
}

/** The active preset back to its built-in values. */
export function resetActivePreset(appearance: Appearance): Appearance {
  return { ...appearance, profiles: { ...appearance.profiles, [appearance.active]: { ...BUILT_IN_PROFILES[appearance.active] } } };
}

/** Keys of one board move with its new name; a value already under the new name wins. */
export function moveScopedKeysOnBoardRename(documentPath: string, oldName: string, newName: string): void {
  const from = { documentPath, boardName: oldName };
  const to = { documentPath, boardName: newName };
  const fromSuffix = scopeSuffix(from);
  const toSuffix = scopeSuffix(to);
  if (fromSuffix === null || toSuffix === null || fromSuffix === toSuffix) return;
  for (const key of SCOPED_KEYS) move(`${key}${fromSuffix}`, `${key}${toSuffix}`);
  const goalFrom = `${GOAL_PREFIX}${fromSuffix}::`;
  const goalTo = `${GOAL_PREFIX}${toSuffix}::`;
  for (const key of storedKeys()) if (key.startsWith(goalFrom)) move(key, goalTo + key.slice(goalFrom.length));
}

function move(fromKey: string, toKey: string): void {
  const value = readStored(fromKey);
  if (value === null || readStored(toKey) !== null) return;
  writeStored(toKey, value);
  removeStored(fromKey);
}

function storedKeys(): string[] {
  try {
    return Array.from({ length: localStorage.length }, (_, i) => localStorage.key(i)).filter((k): k is string => k !== null);
  } catch {
    return [];
  }
}
