// The PDF options the Word export reuses: the template and the page size chosen for PDF. Kept to
// this one function so the export options' own normaliser can take its place unchanged.
import { normalizePdfExport, type PdfExportSettings } from '../../document/pdfExport';

export type DocxPdfOptions = Pick<PdfExportSettings, 'templateId' | 'pageSize'>;

export function normalizePdfExportOptions(raw: unknown): DocxPdfOptions {
  const { templateId, pageSize } = normalizePdfExport(raw);
  return { templateId, pageSize };
}
