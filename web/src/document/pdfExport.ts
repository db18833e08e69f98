// The PDF export record of the front matter (`pdf_export`).
import { clamp, cleanEnum, cleanInteger, isRecord, pick, toNumber, type RawRecord } from './values';

const TEMPLATES = ['clean_pdf', 'manuscript', 'research_dossier', 'publisher_handoff'] as const;
const PAGE_SIZES = ['a4', 'letter'] as const;
const MARGINS = ['compact', 'normal', 'wide'] as const;
const FOOTNOTE_MODES = ['page', 'boardEndnotes', 'documentEndnotes'] as const;
const SLOT_CONTENTS = [
  'none',
  'documentTitle',
  'boardTitle',
  'date',
  'pageNumber',
  'pageNumberTotal',
] as const;
const PAGE_NUMBER_STYLES = ['plain', 'pageX', 'xOfY'] as const;
const BOARD_BREAKS = ['newPage', 'continuous'] as const;
const COLUMN_BREAKS = ['auto', 'newPage'] as const;
const IMAGE_SCALING = ['fitWidth', 'fitPage', 'originalCapped'] as const;
const TITLE_PAGES = ['none', 'title', 'titleDate'] as const;
const FONT_FAMILIES = [
  'template',
  'source_serif_4',
  'noto_sans',
  'atkinson_hyperlegible',
  'courier_prime',
] as const;
const SEPARATORS = ['template', 'line', 'space', 'none'] as const;
const DENSITIES = ['default', 'compact', 'hidden'] as const;

export type PdfSlotContent = (typeof SLOT_CONTENTS)[number];

export interface PdfHeaderFooter {
  left: PdfSlotContent;
  center: PdfSlotContent;
  right: PdfSlotContent;
}

export interface PdfExportSettings {
  templateId: (typeof TEMPLATES)[number];
  pageSize: (typeof PAGE_SIZES)[number];
  marginPreset: (typeof MARGINS)[number];
  startPageNumber: number;
  footnoteMode: (typeof FOOTNOTE_MODES)[number];
  header: PdfHeaderFooter;
  footer: PdfHeaderFooter;
  pageNumberStyle: (typeof PAGE_NUMBER_STYLES)[number];
  firstPageHeaderFooter: boolean;
  boardBreakMode: (typeof BOARD_BREAKS)[number];
  columnBreakMode: (typeof COLUMN_BREAKS)[number];
  imageScaling: (typeof IMAGE_SCALING)[number];
  titlePage: (typeof TITLE_PAGES)[number];
  fontFamily: (typeof FONT_FAMILIES)[number];
  fontSizePt: number | null;
  lineHeight: number | null;
  cardSeparator: (typeof SEPARATORS)[number];
  metadataDensity: (typeof DENSITIES)[number];
}

export const DEFAULT_PDF_EXPORT: Readonly<PdfExportSettings> = Object.freeze({
  templateId: 'clean_pdf',
  pageSize: 'a4',
  marginPreset: 'normal',
  startPageNumber: 1,
  footnoteMode: 'page',
  header: Object.freeze({ left: 'documentTitle', center: 'none', right: 'date' }),
  footer: Object.freeze({ left: 'none', center: 'pageNumber', right: 'none' }),
  pageNumberStyle: 'plain',
  firstPageHeaderFooter: true,
  boardBreakMode: 'newPage',
  columnBreakMode: 'auto',
  imageScaling: 'originalCapped',
  titlePage: 'none',
  fontFamily: 'template',
  fontSizePt: null,
  lineHeight: null,
  cardSeparator: 'template',
  metadataDensity: 'default',
}) as PdfExportSettings;

function cleanSlots(raw: unknown, fallback: PdfHeaderFooter): PdfHeaderFooter {
  return {
    left: cleanEnum(pick(raw, 'left'), SLOT_CONTENTS, fallback.left),
    center: cleanEnum(pick(raw, 'center'), SLOT_CONTENTS, fallback.center),
    right: cleanEnum(pick(raw, 'right'), SLOT_CONTENTS, fallback.right),
  };
}

function cleanOptionalRange(
  value: unknown,
  min: number,
  max: number,
  fallback: number | null,
): number | null {
  if (value === null) return null;
  const parsed = toNumber(value);
  return parsed === null ? fallback : clamp(parsed, min, max);
}

export function normalizePdfExport(
  raw: unknown,
  fallback: PdfExportSettings = DEFAULT_PDF_EXPORT,
): PdfExportSettings {
  const r = isRecord(raw) ? raw : {};
  return {
    templateId: cleanEnum(pick(r, 'template_id', 'templateId'), TEMPLATES, fallback.templateId),
    pageSize: cleanEnum(pick(r, 'page_size', 'pageSize'), PAGE_SIZES, fallback.pageSize),
    marginPreset: cleanEnum(pick(r, 'margin_preset', 'marginPreset'), MARGINS, fallback.marginPreset),
    startPageNumber: cleanInteger(
      pick(r, 'start_page_number', 'startPageNumber'),
      1,
      9999,
      fallback.startPageNumber,
    ),
    footnoteMode: cleanEnum(
      pick(r, 'footnote_mode', 'footnoteMode'),
      FOOTNOTE_MODES,
      fallback.footnoteMode,
    ),
    header: cleanSlots(pick(r, 'header'), fallback.header),
    footer: cleanSlots(pick(r, 'footer'), fallback.footer),
    pageNumberStyle: cleanEnum(
      pick(r, 'page_number_style', 'pageNumberStyle'),
      PAGE_NUMBER_STYLES,
      fallback.pageNumberStyle,
    ),
    firstPageHeaderFooter: (() => {
      const value = pick(r, 'first_page_header_footer', 'firstPageHeaderFooter');
      return typeof value === 'boolean' ? value : fallback.firstPageHeaderFooter;
    })(),
    boardBreakMode: cleanEnum(
      pick(r, 'board_break_mode', 'boardBreakMode'),
      BOARD_BREAKS,
      fallback.boardBreakMode,
    ),
    columnBreakMode: cleanEnum(
      pick(r, 'column_break_mode', 'columnBreakMode'),
      COLUMN_BREAKS,
      fallback.columnBreakMode,
    ),
    imageScaling: cleanEnum(
      pick(r, 'image_scaling', 'imageScaling'),
      IMAGE_SCALING,
      fallback.imageScaling,
    ),
    titlePage: cleanEnum(pick(r, 'title_page', 'titlePage'), TITLE_PAGES, fallback.titlePage),
    fontFamily: cleanEnum(pick(r, 'font_family', 'fontFamily'), FONT_FAMILIES, fallback.fontFamily),
    fontSizePt: cleanOptionalRange(pick(r, 'font_size_pt', 'fontSizePt'), 7, 24, fallback.fontSizePt),
    lineHeight: cleanOptionalRange(pick(r, 'line_height', 'lineHeight'), 1, 3, fallback.lineHeight),
    cardSeparator: cleanEnum(
      pick(r, 'card_separator', 'cardSeparator'),
      SEPARATORS,
      fallback.cardSeparator,
    ),
    metadataDensity: cleanEnum(
      pick(r, 'metadata_density', 'metadataDensity'),
      DENSITIES,
      fallback.metadataDensity,
    ),
  };
}

export function pdfExportToYaml(pdf: PdfExportSettings): RawRecord {
  return {
    template_id: pdf.templateId,
    page_size: pdf.pageSize,
    margin_preset: pdf.marginPreset,
    start_page_number: pdf.startPageNumber,
    footnote_mode: pdf.footnoteMode,
    header: { ...pdf.header },
    footer: { ...pdf.footer },
    page_number_style: pdf.pageNumberStyle,
    first_page_header_footer: pdf.firstPageHeaderFooter,
    board_break_mode: pdf.boardBreakMode,
    column_break_mode: pdf.columnBreakMode,
    image_scaling: pdf.imageScaling,
    title_page: pdf.titlePage,
    font_family: pdf.fontFamily,
    font_size_pt: pdf.fontSizePt,
    line_height: pdf.lineHeight,
    card_separator: pdf.cardSeparator,
    metadata_density: pdf.metadataDensity,
  };
}
