// The settings rows of the Export category. Unlike the draft rows they change the document at once.
import { useState } from 'react';
import type { DocumentSettings } from '../document';
import { normalizePdfExport } from '../document/pdfExport';
import { PdfExportButton } from './pdfExportAction';
import { QUOTE_STYLES, type ExportQuoteStyle } from '../document/quoteStyles';
import type { SettingsRow } from './categories';
import {
  ASSET_SYNTAXES,
  filterExportPrefix,
  nextInCycle,
  PATH_MODES,
  PDF_ROWS,
  pdfNumberEntry,
  SLOT_CONTENTS,
  type PdfNumberRow,
  type PdfRow,
} from './exportOptions';
import { docxExportRow } from './docxExportRow';
import { documentExportRows } from './documentExportRows';
import { Checkbox, Row } from './Row';
import type { RowContext, Translate } from './rows';
import { quoteExample } from './typographyOptions';

const k = (key: string) => `settings.export.${key}`;
const SLOTS = ['left', 'center', 'right'] as const;
const EXPORT_QUOTE_STYLES: readonly ExportQuoteStyle[] = ['preserve', ...QUOTE_STYLES];

type Pdf = DocumentSettings['pdfExport'];

const roundTo = (value: number, step: number) => Number((Math.round(value / step) * step).toFixed(2));

function PrefixField({ value, label, onChange }: { value: string; label: string; onChange: (prefix: string) => void }) {
  const [text, setText] = useState<string | null>(null);
  return (
    <input
      type="text"
      aria-label={label}
      placeholder="export_"
      value={text ?? value}
      onChange={(e) => {
        const filtered = filterExportPrefix(e.currentTarget.value);
        setText(filtered);
        onChange(filtered);
      }}
      onBlur={() => setText(null)}
    />
  );
}

function PdfNumber({ row, value, label, placeholder, onChange }: { row: PdfNumberRow; value: number | null; label: string; placeholder?: string; onChange: (v: number | null) => void }) {
  const [text, setText] = useState<string | null>(null);
  const commit = () => {
    if (text === null) return;
    const entry = pdfNumberEntry(row, text);
    if (entry !== undefined) onChange(entry === null ? null : roundTo(entry, row.step));
    setText(null);
  };
  return (
    <input
      type="number"
      aria-label={label}
      min={row.min}
      max={row.max}
      step={row.step}
      placeholder={placeholder}
      value={text ?? (value === null ? '' : String(value))}
      onChange={(e) => setText(e.currentTarget.value)}
      onBlur={commit}
      onKeyDown={(e) => {
        if (e.key === 'Enter') e.currentTarget.blur();
      }}
    />
  );
}

function pdfControl(row: PdfRow, pdf: Pdf, t: Translate, set: (patch: Partial<Pdf>) => void) {
  const p = (key: string) => t(`settings.pdf.${key}`);
  const label = p(`${row.label}.label`);
  switch (row.kind) {
    case 'choice':
      return (
        <label key={row.field} className="settings-inline">
          <span>{label}</span>
          <select aria-label={label} value={String(pdf[row.field])} onChange={(e) => set({ [row.field]: e.currentTarget.value } as Partial<Pdf>)}>
            {row.options.map((o) => (
              <option key={o} value={o}>
                {p(`${row.label}.options.${o}`)}
              </option>
            ))}
          </select>
        </label>
      );
    case 'number':
      return (
        <label key={row.field} className="settings-inline">
          <span>{label}</span>
          <PdfNumber
            row={row}
            value={pdf[row.field]}
            label={label}
            placeholder={row.nullable ? p('templateDefault') : undefined}
            onChange={(v) => set({ [row.field]: v } as Partial<Pdf>)}
          />
        </label>
      );
    case 'check':
      return <Checkbox key={row.field} label={label} checked={pdf.firstPageHeaderFooter} onChange={(on) => set({ firstPageHeaderFooter: on })} />;
    case 'slots':
      return (
        <div key={row.field} className="settings-inline" role="group" aria-label={label}>
          <span>{label}</span>
          {SLOTS.map((slot) => (
            <select
              key={slot}
              aria-label={`${label}: ${p(`slots.${slot}`)}`}
              value={pdf[row.field][slot]}
              onChange={(e) => set({ [row.field]: { ...pdf[row.field], [slot]: e.currentTarget.value } } as Partial<Pdf>)}
            >
              {SLOT_CONTENTS.map((c) => (
                <option key={c} value={c}>
                  {p(`slotContents.${c}`)}
                </option>
              ))}
            </select>
          ))}
        </div>
      );
  }
}

/** The texts of a PDF row the search looks at. */
function pdfTexts(row: PdfRow, t: Translate): string[] {
  const p = (key: string) => t(`settings.pdf.${key}`);
  const texts = [p(`${row.label}.label`)];
  if (row.kind === 'choice') texts.push(...row.options.map((o) => p(`${row.label}.options.${o}`)));
  return texts;
}

export function exportRows(context: RowContext): SettingsRow[] {
  const { t, state, dispatch } = context;
  const e = (key: string, values?: Record<string, unknown>) => t(k(key), values);
  const s = state.settings;
  const apply = (settings: Partial<DocumentSettings>) => dispatch({ type: 'UPDATE_SETTINGS', settings });
  const setPdf = (patch: Partial<Pdf>) => apply({ pdfExport: normalizePdfExport({ ...s.pdfExport, ...patch }, s.pdfExport) });
  const quoteLabel = (style: ExportQuoteStyle, kind: 'double' | 'single') =>
    style === 'preserve' ? e('keepAsWritten') : t(`settings.typography.quoteStyles.${style}`, { example: quoteExample(style, kind) });
  const quoteSelect = (kind: 'double' | 'single') => {
    const field = kind === 'double' ? 'exportDoubleQuoteStyle' : 'exportSingleQuoteStyle';
    const label = t(`settings.typography.${kind === 'double' ? 'doubleQuotes' : 'singleQuotes'}`);
    return (
      <label className="settings-inline">
        <span>{label}</span>
        <select aria-label={`${e('quoteStyle')}: ${label}`} value={s[field]} onChange={(ev) => apply({ [field]: ev.currentTarget.value })}>
          {EXPORT_QUOTE_STYLES.map((style) => (
            <option key={style} value={style}>
              {quoteLabel(style, kind)}
            </option>
          ))}
        </select>
      </label>
    );
  };
  return [
    {
      id: 'imageSyntax',
      texts: [e('imageSyntax'), e('imageSyntaxHint'), ...ASSET_SYNTAXES.map((v) => e(`assetSyntaxes.${v}`))],
      render: () => (
        <Row title={e('imageSyntax')} hint={e('imageSyntaxHint')}>
          <button type="button" className="tm-button" aria-label={`${e('imageSyntax')}: ${e(`assetSyntaxes.${s.exportAssetSyntax}`)}`} onClick={() => apply({ exportAssetSyntax: nextInCycle(ASSET_SYNTAXES, s.exportAssetSyntax) })}>
            {e(`assetSyntaxes.${s.exportAssetSyntax}`)}
          </button>
        </Row>
      ),
    },
    {
      id: 'assetPaths',
      texts: [e('assetPaths'), ...PATH_MODES.map((v) => e(`pathModes.${v}`))],
      render: () => (
        <Row title={e('assetPaths')}>
          <button type="button" className="tm-button" aria-label={`${e('assetPaths')}: ${e(`pathModes.${s.exportPathMode}`)}`} onClick={() => apply({ exportPathMode: nextInCycle(PATH_MODES, s.exportPathMode) })}>
            {e(`pathModes.${s.exportPathMode}`)}
          </button>
        </Row>
      ),
    },
    {
      id: 'exportPrefix',
      texts: [e('prefix'), e('prefixHint')],
      render: () => (
        <Row title={e('prefix')} hint={e('prefixHint')}>
          <PrefixField value={s.exportPrefix} label={e('prefix')} onChange={(exportPrefix) => apply({ exportPrefix })} />
        </Row>
      ),
    },
    {
      id: 'exportQuoteStyle',
      texts: [e('quoteStyle'), e('quoteStyleHint'), e('keepAsWritten')],
      render: () => (
        <Row title={e('quoteStyle')} hint={e('quoteStyleHint')}>
          {quoteSelect('double')}
          {quoteSelect('single')}
        </Row>
      ),
    },
    ...documentExportRows(context),
    {
      id: 'exportPdf',
      texts: [t('export.actions.pdf.title'), t('export.actions.pdf.hint')],
      render: () => (
        <Row title={t('export.actions.pdf.title')} hint={t('export.actions.pdf.hint')}>
          <PdfExportButton state={state} />
        </Row>
      ),
    },
    {
      id: 'pdfTemplate',
      texts: [e('pdfTemplate'), e('pdfTemplateHint'), ...PDF_ROWS.flatMap((row) => pdfTexts(row, t))],
      render: () => (
        <Row title={e('pdfTemplate')} hint={e('pdfTemplateHint')}>
          <div className="settings-pdf-options">{PDF_ROWS.map((row) => pdfControl(row, s.pdfExport, t, setPdf))}</div>
        </Row>
      ),
    },
    docxExportRow(context),
  ];
}
