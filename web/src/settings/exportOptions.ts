// The choices of the Export rows: the two cycling buttons, the prefix filter and the PDF options.
import type { DocumentSettings } from '../document';

export const ASSET_SYNTAXES = ['obsidian', 'markdown', 'html'] as const;
export const PATH_MODES = ['full', 'relative', 'filename'] as const;

/** The value after `current` in `values`, round to the first. */
export function nextInCycle<T extends string>(values: readonly T[], current: T): T {
  const at = values.indexOf(current);
  return values[(at + 1) % values.length]!;
}

/** The prefix without the characters a file name cannot carry. */
export function filterExportPrefix(typed: string): string {
  // eslint-disable-next-line no-control-regex
  return typed.replace(/[\u0000-\u001f<>:"/\\|?*]/g, '');
}

type Pdf = DocumentSettings['pdfExport'];

export interface PdfChoiceRow {
  kind: 'choice';
  field: keyof Pdf;
  label: string;
  options: readonly string[];
}

export interface PdfNumberRow {
  kind: 'number';
  field: 'startPageNumber' | 'fontSizePt' | 'lineHeight';
  label: string;
  min: number;
  max: number;
  step: number;
  /** An empty field stores null, the template's own value. */
  nullable: boolean;
}

export type PdfRow = PdfChoiceRow | PdfNumberRow | { kind: 'check'; field: 'firstPageHeaderFooter'; label: string } | { kind: 'slots'; field: 'header' | 'footer'; label: string };

export const SLOT_CONTENTS = ['none', 'documentTitle', 'boardTitle', 'date', 'pageNumber', 'pageNumberTotal'] as const;

/** The PDF option rows in their order; labels are keys under `settings.pdf`. */
export const PDF_ROWS: readonly PdfRow[] = [
  { kind: 'choice', field: 'templateId', label: 'templateId', options: ['clean_pdf', 'manuscript', 'research_dossier', 'publisher_handoff'] },
  { kind: 'choice', field: 'pageSize', label: 'pageSize', options: ['a4', 'letter'] },
  { kind: 'choice', field: 'marginPreset', label: 'marginPreset', options: ['compact', 'normal', 'wide'] },
  { kind: 'number', field: 'startPageNumber', label: 'startPageNumber', min: 1, max: 9999, step: 1, nullable: false },
  { kind: 'choice', field: 'footnoteMode', label: 'footnoteMode', options: ['page', 'boardEndnotes', 'documentEndnotes'] },
  { kind: 'choice', field: 'pageNumberStyle', label: 'pageNumberStyle', options: ['plain', 'pageX', 'xOfY'] },
  { kind: 'choice', field: 'titlePage', label: 'titlePage', options: ['none', 'title', 'titleDate'] },
  { kind: 'choice', field: 'imageScaling', label: 'imageScaling', options: ['fitWidth', 'fitPage', 'originalCapped'] },
  { kind: 'choice', field: 'boardBreakMode', label: 'boardBreakMode', options: ['newPage', 'continuous'] },
  { kind: 'choice', field: 'columnBreakMode', label: 'columnBreakMode', options: ['auto', 'newPage'] },
  { kind: 'choice', field: 'fontFamily', label: 'fontFamily', options: ['template', 'source_serif_4', 'noto_sans', 'atkinson_hyperlegible', 'courier_prime'] },
  { kind: 'number', field: 'fontSizePt', label: 'fontSizePt', min: 7, max: 24, step: 0.5, nullable: true },
  { kind: 'number', field: 'lineHeight', label: 'lineHeight', min: 1, max: 3, step: 0.1, nullable: true },
  { kind: 'choice', field: 'cardSeparator', label: 'cardSeparator', options: ['template', 'line', 'space', 'none'] },
  { kind: 'choice', field: 'metadataDensity', label: 'metadataDensity', options: ['default', 'compact', 'hidden'] },
  { kind: 'check', field: 'firstPageHeaderFooter', label: 'firstPageHeaderFooter' },
  { kind: 'slots', field: 'header', label: 'header' },
  { kind: 'slots', field: 'footer', label: 'footer' },
];

/** A number field's entry: null for an empty nullable field, undefined when it is no number. */
export function pdfNumberEntry(row: PdfNumberRow, text: string): number | null | undefined {
  const trimmed = text.trim();
  if (trimmed === '') return row.nullable ? null : undefined;
  const value = Number(trimmed.replace(',', '.'));
  return Number.isFinite(value) ? value : undefined;
}
