// The paged preview of a PDF export: the pages Paged.js lays out, and the chrome to print them
// or save them as a PDF. The same view serves its own window and a panel inside a window.
import { useEffect, useMemo, useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { invoke, saveFileDialog } from '../../bridge';
import { WindowPinButton } from '../../windows/WindowPinButton';
import type { ExportPreviewPayload } from '../builders';
import { normalizePdfExportOptions, pdfPageGeometry } from '../pdfOptions';
import { parseExportPage } from './exportPage';
import { CancelledPagination, paginate } from './paginate';
import { previewViewStylesheet, type PreviewPresentation } from './previewStyles';
import './exportPreview.css';

export interface ExportPreviewSurfaceProps {
  payload: ExportPreviewPayload;
  presentation: PreviewPresentation;
  onClose: () => void;
}

function lastComponent(path: string): string {
  return path.slice(path.lastIndexOf('/') + 1);
}

export function ExportPreviewSurface({ payload, presentation, onClose }: ExportPreviewSurfaceProps) {
  const { t } = useTranslation();
  const p = (key: string, values?: Record<string, unknown>) => t(`export.preview.${key}`, values);
  const page = useMemo(() => parseExportPage(payload.html), [payload.html]);
  const options = useMemo(() => normalizePdfExportOptions(payload.pdfOptions), [payload.pdfOptions]);
  const geometry = useMemo(() => pdfPageGeometry(options), [options]);
  const shellRef = useRef<HTMLDivElement>(null);
  const targetRef = useRef<HTMLDivElement>(null);
  const [paginating, setPaginating] = useState(true);
  const [error, setError] = useState<string | null>(null);
  const [pages, setPages] = useState(0);
  const [directSave, setDirectSave] = useState(false);
  const [printing, setPrinting] = useState(false);
  const [printStatus, setPrintStatus] = useState<string | null>(null);
  const [saving, setSaving] = useState(false);
  const [saveStatus, setSaveStatus] = useState<string | null>(null);

  useEffect(() => {
    let live = true;
    invoke('direct_pdf_save_supported', {}).then(
      (supported) => live && setDirectSave(supported === true),
      () => live && setDirectSave(false),
    );
    return () => {
      live = false;
    };
  }, []);

  useEffect(() => {
    const target = targetRef.current;
    if (!target || page.bodyHtml.trim() === '') {
      setPaginating(false);
      setPages(0);
      return;
    }
    setPaginating(true);
    setError(null);
    setPages(0);
    const run = paginate(target, page.bodyHtml, page.bodyClass, payload.css);
    run.done.then(
      (count) => {
        setPages(count);
        setPaginating(false);
      },
      (failure: unknown) => {
        if (failure instanceof CancelledPagination) return;
        console.error('Export preview pagination failed', failure);
        setPaginating(false);
        setPages(0);
        setError(t('export.preview.failed'));
      },
    );
    return () => run.cancel();
  }, [page, payload.css, options, t]);

  useEffect(() => {
    if (presentation !== 'surface') return;
    const host = shellRef.current?.closest('.surface-container');
    if (!host) return;
    host.setAttribute('data-export-print-host', 'true');
    return () => host.removeAttribute('data-export-print-host');
  }, [presentation]);

  const ready = !paginating && pages > 0;

  const print = async () => {
    setPrinting(true);
    setPrintStatus(null);
    try {
      await invoke('print_window', { jobName: payload.filename, pageWidthMm: geometry.pageWidthMm, pageHeightMm: geometry.pageHeightMm });
    } catch {
      if (presentation === 'window') window.print();
      else setPrintStatus(p('printUnavailable'));
    } finally {
      setPrinting(false);
    }
  };

  const savePdf = async () => {
    setSaveStatus(null);
    const path = await saveFileDialog({ defaultPath: payload.filename, filters: [{ name: 'PDF', extensions: ['pdf'] }] }).catch(() => null);
    if (path === null) return;
    setSaving(true);
    try {
      await invoke('save_webview_pdf', { path, pageWidthMm: geometry.pageWidthMm, pageHeightMm: geometry.pageHeightMm });
      setSaveStatus(p('saved', { filename: lastComponent(path) }));
    } catch {
      setSaveStatus(p('saveFailed'));
    } finally {
      setSaving(false);
    }
  };

  const status = saving ? p('saving') : (printStatus ?? saveStatus);
  const subline = [payload.filename || null, ready && !error ? p('pages', { count: pages }) : null, status].filter((part): part is string => !!part).join(' · ');
  const bodyClass = page.bodyClass.trim();

  return (
    <div ref={shellRef} className={`export-preview-shell is-${presentation}`}>
      <style>{previewViewStylesheet(geometry, presentation)}</style>
      <header className="export-preview-chrome">
        <div className="export-preview-heading">
          <h1 className="export-preview-title">{payload.title}</h1>
          {subline !== '' && (
            <p className="export-preview-subline" role="status">
              {subline}
            </p>
          )}
          {presentation === 'surface' && !directSave && <p className="export-preview-hint">{p('noDirectSave')}</p>}
        </div>
        <div className="export-preview-actions">
          {directSave && (
            <button type="button" className="tm-button" disabled={!ready || saving} onClick={() => void savePdf()}>
              {p('savePdf')}
            </button>
          )}
          <button type="button" className="tm-button" disabled={!ready || printing} onClick={() => void print()}>
            {directSave ? p('print') : p('printOrSave')}
          </button>
          <button type="button" className="tm-button" onClick={onClose}>
            {p('close')}
          </button>
          {presentation === 'window' && <WindowPinButton />}
        </div>
      </header>
      <div className={`export-preview-document${bodyClass ? ` ${bodyClass}` : ''}`}>
        <div ref={targetRef} className={`export-preview-render-target${bodyClass ? ` ${bodyClass}` : ''}`} />
        {paginating && <p className="export-preview-status export-preview-chrome">{p('preparing')}</p>}
        {error && (
          <p className="export-preview-status export-preview-chrome" role="alert">
            {error}
          </p>
        )}
      </div>
    </div>
  );
}
