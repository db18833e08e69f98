// Board settings keyed by column name follow their column through renames, deletions and moves
// between boards; the role names (archive, done, reference) are kept in step too.
import type { BoardSettings } from '../document';

type ColumnMapKey =
  | 'exportColumns'
  | 'columnReadViewOptions'
  | 'columnCardViewOptions'
  | 'cardSyntaxColumns'
  | 'columnCountModes'
  | 'columnCountScopes';

export const COLUMN_MAP_KEYS: readonly ColumnMapKey[] = [
  'exportColumns',
  'columnReadViewOptions',
  'columnCardViewOptions',
  'cardSyntaxColumns',
  'columnCountModes',
  'columnCountScopes',
];

/** One column's entries across the column maps. */
export type ColumnEntries = Partial<Record<ColumnMapKey, unknown>>;

// Column names are user text: a name such as "__proto__" must stay an ordinary key.
export function copyMap<T>(map: Record<string, T>): Record<string, T> {
  return Object.assign(Object.create(null) as Record<string, T>, map);
}

const has = (map: object, key: string) => Object.prototype.hasOwnProperty.call(map, key);

/** A copy whose column maps may be changed without touching the original. */
export function cloneBoardSettings(settings: BoardSettings): BoardSettings {
  const copy: BoardSettings = {
    ...settings,
    columnWidth: { default: settings.columnWidth.default, columns: { ...settings.columnWidth.columns } },
  };
  for (const key of COLUMN_MAP_KEYS) maps(copy)[key] = copyMap(maps(settings)[key]);
  return copy;
}

function maps(settings: BoardSettings): Record<ColumnMapKey, Record<string, unknown>> {
  return settings as unknown as Record<ColumnMapKey, Record<string, unknown>>;
}

export function columnEntries(settings: BoardSettings, name: string): ColumnEntries {
  const entries: ColumnEntries = {};
  for (const key of COLUMN_MAP_KEYS) {
    const map = maps(settings)[key];
    if (has(map, name)) entries[key] = map[name];
  }
  return entries;
}

export function putColumnEntries(settings: BoardSettings, name: string, entries: ColumnEntries): void {
  for (const key of COLUMN_MAP_KEYS) {
    if (has(entries, key)) maps(settings)[key][name] = entries[key];
  }
}

function dropEntries(settings: BoardSettings, name: string): void {
  for (const key of COLUMN_MAP_KEYS) delete maps(settings)[key][name];
}

/**
 * A column was renamed. Columns share entries by name, so the old entries stay while another
 * column of the board still carries the old name.
 */
export function renameColumnEntries(settings: BoardSettings, from: string, to: string, oldNameStillUsed: boolean): void {
  if (from === to) return;
  const entries = columnEntries(settings, from);
  putColumnEntries(settings, to, entries);
  if (!oldNameStillUsed) dropEntries(settings, from);
  if (settings.doneColumnName === from) settings.doneColumnName = to;
  if (settings.refColumnName === from) settings.refColumnName = to;
  if (settings.archiveColumnName === from) settings.archiveColumnName = to;
}

/** A column left the board (deleted or moved away). */
export function removeColumnEntries(settings: BoardSettings, name: string, nameStillUsed: boolean): void {
  if (nameStillUsed) return;
  dropEntries(settings, name);
  if (settings.doneColumnName === name) settings.doneColumnName = null;
  if (settings.refColumnName === name) settings.refColumnName = null;
}
