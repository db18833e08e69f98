// normalizeBoardSettings: one board's record from the front matter (or an update), cleaned.
import {
  createDefaultBoardSettings,
  DEFAULT_ARCHIVE_COLUMN,
  DEFAULT_DONE_COLUMN,
  type BoardSettings,
} from './boardSettingsModel';
import { boardThemeFromLegacyColours, normalizeBoardTheme } from './boardTheme';
import { parseCardSyntaxName } from './cardSyntaxName';
import { normalizeColumnWidth } from './columnWidth';
import { parseCountMode, parseCountScope, type CountMode, type CountScope } from './countStats';
import { normalizeHeadingOutline } from './headingOutline';
import type { CardSyntax } from './model';
import { normalizeTypography } from './typography';
import { cleanOptionalName, emptyRecord, hasAnyKey, isRecord, pick, type RawRecord } from './values';
import { normalizeColumnCardViewOptions, normalizeColumnReadViewOptions } from './viewOptions';

function cleanColumnMap<T>(
  raw: unknown,
  clean: (value: unknown) => T | null,
  trimKeys = false,
): Record<string, T> {
  const out = emptyRecord<T>();
  if (!isRecord(raw)) return out;
  for (const [name, value] of Object.entries(raw)) {
    const cleaned = clean(value);
    if (cleaned !== null) out[trimKeys ? name.trim() : name] = cleaned;
  }
  return out;
}

const asBool = (value: unknown) => (typeof value === 'boolean' ? value : null);

/** The settings read the same way in the current and the older theme form. */
function readSharedKeys(raw: RawRecord, settings: BoardSettings): void {
  const outline = pick(raw, 'heading_outline', 'headingOutline');
  if (isRecord(outline)) settings.headingOutline = normalizeHeadingOutline(outline);
  settings.columnWidth = normalizeColumnWidth(pick(raw, 'column_width', 'columnWidth'));
  const exportIncluded = pick(raw, 'export_included', 'exportIncluded');
  if (typeof exportIncluded === 'boolean') settings.exportIncluded = exportIncluded;
  const playIncluded = pick(raw, 'play_included', 'playIncluded');
  if (typeof playIncluded === 'boolean') settings.playIncluded = playIncluded;
  settings.typography = normalizeTypography(pick(raw, 'typography'));
}

/**
 * A complete `BoardSettings`. Without a record (the board has no entry) the role names are
 * `Archive`, `Done` and none; a record that lacks a role key has no name for that role.
 */
export function normalizeBoardSettings(partial: unknown): BoardSettings {
  const settings = createDefaultBoardSettings();
  if (!isRecord(partial)) return settings;

  const theme = pick(partial, 'theme');
  const legacy =
    !isRecord(theme) && hasAnyKey(partial, 'background_color_light', 'background_color_dark');
  if (legacy) {
    settings.theme = boardThemeFromLegacyColours(
      pick(partial, 'background_color_light'),
      pick(partial, 'background_color_dark'),
    );
    settings.archiveColumnName = DEFAULT_ARCHIVE_COLUMN;
    settings.doneColumnName = DEFAULT_DONE_COLUMN;
    readSharedKeys(partial, settings);
    return settings;
  }

  settings.theme = normalizeBoardTheme(theme);
  readSharedKeys(partial, settings);
  settings.archiveColumnName = cleanOptionalName(pick(partial, 'archive_column', 'archiveColumnName'));
  settings.doneColumnName = cleanOptionalName(pick(partial, 'done_column', 'doneColumnName'));
  settings.refColumnName = cleanOptionalName(pick(partial, 'ref_column', 'refColumnName'));
  settings.renpyFile = cleanOptionalName(pick(partial, 'renpy_file', 'renpyFile'));
  settings.exportColumns = cleanColumnMap(pick(partial, 'export_columns', 'exportColumns'), asBool, true);
  settings.columnReadViewOptions = normalizeColumnReadViewOptions(
    pick(partial, 'column_read_view_options', 'columnReadViewOptions'),
  );
  settings.columnCardViewOptions = normalizeColumnCardViewOptions(
    pick(partial, 'column_card_view_options', 'columnCardViewOptions'),
  );
  settings.cardSyntaxColumns = cleanColumnMap<CardSyntax>(
    pick(partial, 'card_syntax_columns', 'cardSyntaxColumns'),
    parseCardSyntaxName,
  );
  settings.columnCountModes = cleanColumnMap<CountMode>(
    pick(partial, 'column_count_modes', 'columnCountModes'),
    parseCountMode,
  );
  settings.columnCountScopes = cleanColumnMap<CountScope>(
    pick(partial, 'column_count_scopes', 'columnCountScopes'),
    parseCountScope,
  );
  settings.boardCountMode = parseCountMode(pick(partial, 'board_count_mode', 'boardCountMode'));
  return settings;
}
