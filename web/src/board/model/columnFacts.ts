// What a column's name and the board's settings say about it: its card limit, its width and
// which special role it plays.
import {
  COLUMN_WIDTH_PRESETS,
  type Board,
  type Column,
  type ColumnWidth,
  type ColumnWidthPreset,
} from '../../document';

export interface ColumnLimit {
  kind: 'soft' | 'hard';
  count: number;
}

/** `Draft [5]` has a soft limit of 5, `Draft {3}` a hard limit of 3; white space may precede the bracket. */
export function columnLimit(name: string): ColumnLimit | null {
  const match = /(\[|\{)\s*(\d+)\s*(\]|\})\s*$/.exec(name);
  if (!match) return null;
  const pairs = (match[1] === '[' && match[3] === ']') || (match[1] === '{' && match[3] === '}');
  const count = Number(match[2]);
  if (!pairs || !Number.isInteger(count) || count < 1) return null;
  return { kind: match[1] === '[' ? 'soft' : 'hard', count };
}

export const PRESET_PIXELS: Record<Exclude<ColumnWidthPreset, 'full_width'>, number> = {
  very_narrow: 72,
  narrow: 144,
  normal: 288,
  wide: 576,
};

export const MIN_COLUMN_WIDTH = 72;
export const MAX_COLUMN_WIDTH = 960;
/** Up to this width the header tools fold into one menu. */
export const COMPACT_HEADER_WIDTH = PRESET_PIXELS.very_narrow + 12;

export function clampCustomWidth(px: number): number {
  return Math.min(MAX_COLUMN_WIDTH, Math.max(MIN_COLUMN_WIDTH, Math.round(px)));
}

export function nextWidthPreset(current: ColumnWidth): ColumnWidthPreset {
  const preset = typeof current === 'number' ? presetForWidth(current) : current;
  const at = COLUMN_WIDTH_PRESETS.indexOf(preset);
  return COLUMN_WIDTH_PRESETS[(at + 1) % COLUMN_WIDTH_PRESETS.length]!;
}

/** The preset a custom width stands nearest to, by midpoints. */
export function presetForWidth(px: number): ColumnWidthPreset {
  if (px <= 108) return 'very_narrow';
  if (px <= 216) return 'narrow';
  if (px <= 432) return 'normal';
  return 'wide';
}

/** The column's width setting: its override by position, else the board default. */
export function columnWidthOf(board: Board, columnIndex: number): ColumnWidth {
  return board.settings.columnWidth.columns[columnIndex] ?? board.settings.columnWidth.default;
}

export function hasWidthOverride(board: Board, columnIndex: number): boolean {
  return board.settings.columnWidth.columns[columnIndex] !== undefined;
}

export function widthPixels(width: ColumnWidth, availableWidth: number): number {
  if (typeof width === 'number') return clampCustomWidth(width);
  if (width === 'full_width') return Math.max(MIN_COLUMN_WIDTH, Math.round(availableWidth));
  return PRESET_PIXELS[width];
}

const loose = (name: string) => name.trim().toLowerCase();

export function archiveColumnIndex(board: Board): number {
  return board.columns.findIndex((c) => c.isArchive);
}

export function referenceColumnIndex(board: Board): number {
  const name = board.settings.refColumnName;
  if (name === null) return -1;
  const exact = board.columns.findIndex((c) => !c.isArchive && c.name === name);
  return exact !== -1 ? exact : board.columns.findIndex((c) => !c.isArchive && loose(c.name) === loose(name));
}

/** The done column: the one the board names, else the last ordinary column. */
export function doneColumnIndex(board: Board): number {
  const name = board.settings.doneColumnName;
  if (name !== null) {
    const exact = board.columns.findIndex((c) => !c.isArchive && c.name === name);
    if (exact !== -1) return exact;
    const found = board.columns.findIndex((c) => !c.isArchive && loose(c.name) === loose(name));
    if (found !== -1) return found;
  }
  const reference = referenceColumnIndex(board);
  for (let i = board.columns.length - 1; i >= 0; i--) if (!board.columns[i]!.isArchive && i !== reference) return i;
  return -1;
}

/** The positions of the columns that are not the archive. */
export function regularColumnIndexes(board: Board): number[] {
  return board.columns.flatMap((c, i) => (c.isArchive ? [] : [i]));
}
