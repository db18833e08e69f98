// The records of the export commands, as the backend reads them.

export interface DocxExportRun {
  text: string;
  bold?: boolean;
  italic?: boolean;
  code?: boolean;
  strike?: boolean;
  link?: string | null;
}

export interface DocxExportTableRow {
  header?: boolean;
  /** Each cell is one paragraph of runs. */
  cells: DocxExportRun[][];
}

export type DocxExportBlock =
  | { type: 'heading'; level: number; runs: DocxExportRun[] }
  | { type: 'paragraph'; runs: DocxExportRun[] }
  | { type: 'listItem'; ordered: boolean; level: number; listId?: number | null; runs: DocxExportRun[] }
  | { type: 'code'; text: string }
  | { type: 'quote'; runs: DocxExportRun[] }
  | { type: 'table'; rows: DocxExportTableRow[] }
  | {
      type: 'image';
      path?: string | null;
      dataBase64?: string | null;
      widthPx?: number | null;
      heightPx?: number | null;
      alt?: string | null;
    };

export interface DocxExportCard {
  meta?: string | null;
  blocks: DocxExportBlock[];
}

export interface DocxExportDocument {
  title: string;
  date?: string | null;
  pageSize?: string | null;
  template?: string | null;
  boards: { name: string; columns: { name: string; cards: DocxExportCard[] }[] }[];
}

/** What the clipboard holds for an import; null for a type it lacks or holds only blank. */
export interface ClipboardImportContent {
  plainText: string | null;
  html: string | null;
}

/** A Word file read as Markdown for an import. */
export interface DocxImportResult {
  markdown: string;
  warnings: string[];
}
