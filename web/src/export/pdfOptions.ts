// The PDF layout settings a document carries under `pdf_export`: the one place their keys,
// values, defaults and clamps are defined, plus the page geometry and print templates they give.
import { clamp, cleanEnum, cleanInteger, isRecord, ownValue, toNumber, type RawRecord } from '../document/values';

export const PDF_TEMPLATE_IDS = ['clean_pdf', 'manuscript', 'research_dossier', 'publisher_handoff'] as const;
export const PDF_PAGE_SIZES = ['a4', 'letter'] as const;
export const PDF_MARGIN_PRESETS = ['compact', 'normal', 'wide'] as const;
export const PDF_FOOTNOTE_MODES = ['page', 'boardEndnotes', 'documentEndnotes'] as const;
export const PDF_SLOT_CONTENTS = ['none', 'documentTitle', 'boardTitle', 'date', 'pageNumber', 'pageNumberTotal'] as const;
export const PDF_PAGE_NUMBER_STYLES = ['plain', 'pageX', 'xOfY'] as const;
export const PDF_BOARD_BREAKS = ['newPage', 'continuous'] as const;
export const PDF_COLUMN_BREAKS = ['auto', 'newPage'] as const;
export const PDF_IMAGE_SCALING = ['fitWidth', 'fitPage', 'originalCapped'] as const;
export const PDF_TITLE_PAGES = ['none', 'title', 'titleDate'] as const;
export const PDF_FONT_FAMILIES = ['template', 'source_serif_4', 'noto_sans', 'atkinson_hyperlegible', 'courier_prime'] as const;
export const PDF_CARD_SEPARATORS = ['template', 'line', 'space', 'none'] as const;
export const PDF_METADATA_DENSITIES = ['default', 'compact', 'hidden'] as const;

export type PdfTemplateId = (typeof PDF_TEMPLATE_IDS)[number];
export type PdfPageSize = (typeof PDF_PAGE_SIZES)[number];
export type PdfMarginPreset = (typeof PDF_MARGIN_PRESETS)[number];
export type PdfFootnoteMode = (typeof PDF_FOOTNOTE_MODES)[number];
export type PdfSlotContent = (typeof PDF_SLOT_CONTENTS)[number];

export interface PdfHeaderFooter {
  left: PdfSlotContent;
  center: PdfSlotContent;
  right: PdfSlotContent;
}

export interface PdfExportOptions {
  templateId: PdfTemplateId;
  pageSize: PdfPageSize;
  marginPreset: PdfMarginPreset;
  startPageNumber: number;
  footnoteMode: PdfFootnoteMode;
  header: PdfHeaderFooter;
  footer: PdfHeaderFooter;
  pageNumberStyle: (typeof PDF_PAGE_NUMBER_STYLES)[number];
  firstPageHeaderFooter: boolean;
  boardBreakMode: (typeof PDF_BOARD_BREAKS)[number];
  columnBreakMode: (typeof PDF_COLUMN_BREAKS)[number];
  imageScaling: (typeof PDF_IMAGE_SCALING)[number];
  titlePage: (typeof PDF_TITLE_PAGES)[number];
  fontFamily: (typeof PDF_FONT_FAMILIES)[number];
  fontSizePt: number | null;
  lineHeight: number | null;
  cardSeparator: (typeof PDF_CARD_SEPARATORS)[number];
  metadataDensity: (typeof PDF_METADATA_DENSITIES)[number];
}

export const DEFAULT_PDF_EXPORT_OPTIONS: Readonly<PdfExportOptions> = Object.freeze({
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
}) as PdfExportOptions;

/** A fresh, mutable copy of the defaults. */
export function defaultPdfExportOptions(): PdfExportOptions {
  return { ...DEFAULT_PDF_EXPORT_OPTIONS, header: { ...DEFAULT_PDF_EXPORT_OPTIONS.header }, footer: { ...DEFAULT_PDF_EXPORT_OPTIONS.footer } };
}

// camelCase first (settings updates), snake_case second (the front matter).
function field(record: RawRecord, camel: string, snake: string): unknown {
  const value = ownValue(record, camel);
  return value !== undefined ? value : ownValue(record, snake);
}

function slots(raw: unknown, fallback: PdfHeaderFooter): PdfHeaderFooter {
  return {
    left: cleanEnum(ownValue(raw, 'left'), PDF_SLOT_CONTENTS, fallback.left),
    center: cleanEnum(ownValue(raw, 'center'), PDF_SLOT_CONTENTS, fallback.center),
    right: cleanEnum(ownValue(raw, 'right'), PDF_SLOT_CONTENTS, fallback.right),
  };
}

// Null stays null (the template's own value); numbers and numeric texts go to one decimal.
function oneDecimal(value: unknown, min: number, max: number, fallback: number | null): number | null {
  if (value === null) return null;
  const parsed = toNumber(value);
  if (parsed === null) return fallback;
  return clamp(Math.round(parsed * 10) / 10, min, max);
}

export function normalizePdfExportOptions(value: unknown, defaults: PdfExportOptions = DEFAULT_PDF_EXPORT_OPTIONS): PdfExportOptions {
  const r = isRecord(value) ? value : {};
  const first = field(r, 'firstPageHeaderFooter', 'first_page_header_footer');
  return {
    templateId: cleanEnum(field(r, 'templateId', 'template_id'), PDF_TEMPLATE_IDS, defaults.templateId),
    pageSize: cleanEnum(field(r, 'pageSize', 'page_size'), PDF_PAGE_SIZES, defaults.pageSize),
    marginPreset: cleanEnum(field(r, 'marginPreset', 'margin_preset'), PDF_MARGIN_PRESETS, defaults.marginPreset),
    startPageNumber: cleanInteger(field(r, 'startPageNumber', 'start_page_number'), 1, 9999, defaults.startPageNumber),
    footnoteMode: cleanEnum(field(r, 'footnoteMode', 'footnote_mode'), PDF_FOOTNOTE_MODES, defaults.footnoteMode),
    header: slots(field(r, 'header', 'header'), defaults.header),
    footer: slots(field(r, 'footer', 'footer'), defaults.footer),
    pageNumberStyle: cleanEnum(field(r, 'pageNumberStyle', 'page_number_style'), PDF_PAGE_NUMBER_STYLES, defaults.pageNumberStyle),
    firstPageHeaderFooter: typeof first === 'boolean' ? first : defaults.firstPageHeaderFooter,
    boardBreakMode: cleanEnum(field(r, 'boardBreakMode', 'board_break_mode'), PDF_BOARD_BREAKS, defaults.boardBreakMode),
    columnBreakMode: cleanEnum(field(r, 'columnBreakMode', 'column_break_mode'), PDF_COLUMN_BREAKS, defaults.columnBreakMode),
    imageScaling: cleanEnum(field(r, 'imageScaling', 'image_scaling'), PDF_IMAGE_SCALING, defaults.imageScaling),
    titlePage: cleanEnum(field(r, 'titlePage', 'title_page'), PDF_TITLE_PAGES, defaults.titlePage),
    fontFamily: cleanEnum(field(r, 'fontFamily', 'font_family'), PDF_FONT_FAMILIES, defaults.fontFamily),
    fontSizePt: oneDecimal(field(r, 'fontSizePt', 'font_size_pt'), 7, 24, defaults.fontSizePt),
    lineHeight: oneDecimal(field(r, 'lineHeight', 'line_height'), 1, 3, defaults.lineHeight),
    cardSeparator: cleanEnum(field(r, 'cardSeparator', 'card_separator'), PDF_CARD_SEPARATORS, defaults.cardSeparator),
    metadataDensity: cleanEnum(field(r, 'metadataDensity', 'metadata_density'), PDF_METADATA_DENSITIES, defaults.metadataDensity),
  };
}

/** The snake_case map the front matter keeps under `pdf_export`, in the documented order. */
export function writePdfExportOptions(options: PdfExportOptions): RawRecord {
  return {
    template_id: options.templateId,
    page_size: options.pageSize,
    margin_preset: options.marginPreset,
    start_page_number: options.startPageNumber,
    footnote_mode: options.footnoteMode,
    header: { ...options.header },
    footer: { ...options.footer },
    page_number_style: options.pageNumberStyle,
    first_page_header_footer: options.firstPageHeaderFooter,
    board_break_mode: options.boardBreakMode,
    column_break_mode: options.columnBreakMode,
    image_scaling: options.imageScaling,
    title_page: options.titlePage,
    font_family: options.fontFamily,
    font_size_pt: options.fontSizePt,
    line_height: options.lineHeight,
    card_separator: options.cardSeparator,
    metadata_density: options.metadataDensity,
  };
}

export const PDF_PAGE_DIMENSIONS: Readonly<Record<PdfPageSize, { widthMm: number; heightMm: number; cssName: string }>> = Object.freeze({
  a4: { widthMm: 210, heightMm: 297, cssName: 'A4' },
  letter: { widthMm: 215.9, heightMm: 279.4, cssName: 'Letter' },
});

export const PDF_MARGINS_MM: Readonly<Record<PdfMarginPreset, { top: number; right: number; bottom: number; left: number }>> = Object.freeze({
  compact: { top: 14, right: 16, bottom: 16, left: 16 },
  normal: { top: 20, right: 22, bottom: 22, left: 22 },
  wide: { top: 26, right: 30, bottom: 28, left: 30 },
});

export interface PdfPageGeometry {
  pageWidthMm: number;
  pageHeightMm: number;
  pageCssName: string;
  marginTopMm: number;
  marginRightMm: number;
  marginBottomMm: number;
  marginLeftMm: number;
}

export function pdfPageGeometry(options: unknown): PdfPageGeometry {
  const o = normalizePdfExportOptions(options);
  const page = PDF_PAGE_DIMENSIONS[o.pageSize];
  const margin = PDF_MARGINS_MM[o.marginPreset];
  return {
    pageWidthMm: page.widthMm,
    pageHeightMm: page.heightMm,
    pageCssName: page.cssName,
    marginTopMm: margin.top,
    marginRightMm: margin.right,
    marginBottomMm: margin.bottom,
    marginLeftMm: margin.left,
  };
}

/** The tallest an image may be on a page, in millimetres. */
export function imageCapMm(geometry: PdfPageGeometry): number {
  return Math.max(80, Math.round((geometry.pageHeightMm - geometry.marginTopMm - geometry.marginBottomMm - 18) * 1000) / 1000);
}

export interface PrintTemplate {
  id: PdfTemplateId;
  name: string;
  description: string;
  bodyClass: string;
  screenMaxWidth: string;
}

export const PRINT_TEMPLATES: Readonly<Record<PdfTemplateId, PrintTemplate>> = Object.freeze({
  clean_pdf: { id: 'clean_pdf', name: 'Clean PDF', description: 'Readable professional document export for notes, outlines, and articles.', bodyClass: 'template-clean-pdf', screenMaxWidth: '860px' },
  manuscript: { id: 'manuscript', name: 'Manuscript', description: 'Classic draft/manuscript layout with generous spacing and restrained metadata.', bodyClass: 'template-manuscript', screenMaxWidth: '780px' },
  research_dossier: { id: 'research_dossier', name: 'Research Dossier', description: 'Compact report styling for notes, references, and project dossiers.', bodyClass: 'template-research-dossier', screenMaxWidth: '920px' },
  publisher_handoff: { id: 'publisher_handoff', name: 'Publisher Handoff', description: 'Neutral serif layout with restrained styling for handing drafts to editors and publishers.', bodyClass: 'template-publisher-handoff', screenMaxWidth: '820px' },
});

/** The template of an id; any other id gives Clean PDF. */
export function printTemplate(id: unknown): PrintTemplate {
  return typeof id === 'string' && Object.prototype.hasOwnProperty.call(PRINT_TEMPLATES, id) ? PRINT_TEMPLATES[id as PdfTemplateId] : PRINT_TEMPLATES.clean_pdf;
}

export const PDF_FONT_STACKS: Readonly<Record<Exclude<PdfExportOptions['fontFamily'], 'template'>, string>> = Object.freeze({
  source_serif_4: '"Source Serif 4", Georgia, "Times New Roman", serif',
  noto_sans: '"Noto Sans", Arial, sans-serif',
  atkinson_hyperlegible: '"Atkinson Hyperlegible", "Noto Sans", Arial, sans-serif',
  courier_prime: '"Courier Prime", Courier, monospace',
});

/** Today as "YYYY-MM-DD" in UTC. */
export function todayUtc(now = new Date()): string {
  return now.toISOString().slice(0, 10);
}

export { buildPrintStylesheet } from './printStylesheet';
