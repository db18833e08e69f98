// The PDF export record of the front matter (`pdf_export`); defined with the export feature.
export {
  DEFAULT_PDF_EXPORT_OPTIONS as DEFAULT_PDF_EXPORT,
  normalizePdfExportOptions as normalizePdfExport,
  writePdfExportOptions as pdfExportToYaml,
  type PdfExportOptions as PdfExportSettings,
  type PdfHeaderFooter,
  type PdfSlotContent,
} from '../export/pdfOptions';
