// One board's entry under `boards`, in the writer's key order and with its omissions.
import type { BoardSettings } from './boardSettingsModel';
import { boardThemeToYaml } from './boardTheme';
import { columnWidthToYaml } from './columnWidth';
import type { DocumentSettings } from './documentSettingsModel';
import { headingOutlineIsDefault, headingOutlineToYaml } from './headingOutline';
import { typographyToYaml } from './typography';
import type { RawRecord } from './values';
import { cardViewOverrideToYaml, readViewOverrideToYaml } from './viewOptions';

/** A column-keyed map as YAML; a Map keeps user-chosen names out of object prototypes. */
function columnMap<T>(record: Record<string, T>, convert: (value: T) => unknown = (v) => v) {
  const out = new Map<string, unknown>();
  for (const [name, value] of Object.entries(record)) {
    const converted = convert(value);
    if (converted !== null && converted !== undefined) out.set(name, converted);
  }
  return out;
}

export function boardSettingsToYaml(b: BoardSettings, doc: DocumentSettings): RawRecord {
  const out: RawRecord = {};
  out.theme = boardThemeToYaml(b.theme);
  if (b.headingOutline !== undefined && !headingOutlineIsDefault(b.headingOutline)) {
    out.heading_outline = headingOutlineToYaml(b.headingOutline);
  }
  out.column_width = columnWidthToYaml(b.columnWidth);
  out.archive_column = b.archiveColumnName;
  out.done_column = b.doneColumnName;
  out.ref_column = b.refColumnName;
  if (b.exportIncluded === false) out.export_included = false;
  if (typeof b.playIncluded === 'boolean') out.play_included = b.playIncluded;
  if (b.renpyFile !== null) out.renpy_file = b.renpyFile;

  const maps: [string, Map<string, unknown>][] = [
    ['export_columns', columnMap(b.exportColumns)],
    [
      'column_read_view_options',
      columnMap(b.columnReadViewOptions, (o) => readViewOverrideToYaml(o, doc.readViewOptions)),
    ],
    [
      'column_card_view_options',
      columnMap(b.columnCardViewOptions, (o) => cardViewOverrideToYaml(o, doc.cardViewOptions)),
    ],
    ['card_syntax_columns', columnMap(b.cardSyntaxColumns)],
    ['column_count_modes', columnMap(b.columnCountModes)],
    ['column_count_scopes', columnMap(b.columnCountScopes)],
  ];
  for (const [key, map] of maps) if (map.size > 0) out[key] = map;
  if (b.boardCountMode !== null) out.board_count_mode = b.boardCountMode;
  out.typography = typographyToYaml(b.typography);
  return out;
}
