// `BoardSettings`: the per-board record kept under `boards` in the front matter.
import { createDefaultBoardTheme, type BoardTheme } from './boardTheme';
import type { ColumnWidthSettings } from './columnWidth';
import type { CountMode, CountScope } from './countStats';
import type { HeadingOutline } from './headingOutline';
import type { CardSyntax } from './model';
import { normalizeTypography, type BoardTypography } from './typography';
import { emptyRecord } from './values';
import type { CardViewOptions, ReadViewOptions } from './viewOptions';

export interface BoardSettings {
  theme: BoardTheme;
  /** Absent when the board does not configure it. */
  headingOutline?: HeadingOutline;
  columnWidth: ColumnWidthSettings;
  archiveColumnName: string | null;
  doneColumnName: string | null;
  refColumnName: string | null;
  exportIncluded: boolean;
  /** Unset unless the board says. */
  playIncluded?: boolean;
  renpyFile: string | null;
  /** Column maps are keyed by the exact column name. */
  exportColumns: Record<string, boolean>;
  columnReadViewOptions: Record<string, Partial<ReadViewOptions>>;
  columnCardViewOptions: Record<string, Partial<CardViewOptions>>;
  cardSyntaxColumns: Record<string, CardSyntax>;
  columnCountModes: Record<string, CountMode>;
  columnCountScopes: Record<string, CountScope>;
  boardCountMode: CountMode | null;
  typography: BoardTypography;
}

export const DEFAULT_ARCHIVE_COLUMN = 'Archive';
export const DEFAULT_DONE_COLUMN = 'Done';

/** The settings of a board that has no entry in the front matter. */
export function createDefaultBoardSettings(): BoardSettings {
  return {
    theme: createDefaultBoardTheme(),
    columnWidth: { default: 'normal', columns: {} },
    archiveColumnName: DEFAULT_ARCHIVE_COLUMN,
    doneColumnName: DEFAULT_DONE_COLUMN,
    refColumnName: null,
    exportIncluded: true,
    renpyFile: null,
    exportColumns: emptyRecord(),
    columnReadViewOptions: emptyRecord(),
    columnCardViewOptions: emptyRecord(),
    cardSyntaxColumns: emptyRecord(),
    columnCountModes: emptyRecord(),
    columnCountScopes: emptyRecord(),
    boardCountMode: null,
    typography: normalizeTypography(undefined),
  };
}
