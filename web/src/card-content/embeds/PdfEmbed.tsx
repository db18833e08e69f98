// `![[file.pdf]]`: a chip or a first-page preview; both open the PDF viewer.
import { useEffect, useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { useCardOptions } from '../cardContext';
import { useCardContentServices } from '../services';
import type { EmbedDisplay } from '../types';
import { AssetPlaceholder } from './AssetPlaceholder';
import { useAsset } from './useAsset';

export function PdfEmbed(props: { filename: string; display: EmbedDisplay }) {
  const { t } = useTranslation();
  const options = useCardOptions();
  const services = useCardContentServices();
  const { view: asset, load, retry, loadFailed } = useAsset(props.filename);
  const canvasRef = useRef<HTMLCanvasElement>(null);
  const [preview, setPreview] = useState<'loading' | 'shown' | 'failed'>('loading');
  const src = asset.status === 'ready' ? asset.src : null;

  const open = () => {
    if (asset.status !== 'ready') return;
    services.presentSurface({
      kind: 'pdf',
      payload: {
        src: asset.src,
        filename: props.filename,
        assetPath: props.filename,
        filePath: asset.filePath ?? null,
        themeVariant: options.themeVariant ?? 'light',
      },
    });
  };

  useEffect(() => {
    if (props.display !== 'embed' || !src || !canvasRef.current) return;
    let live = true;
    setPreview('loading');
    const canvas = canvasRef.current;
    import('./pdfPreview')
      .then(async ({ renderFirstPage, PdfLoadError }) => {
        try {
          await renderFirstPage(src, canvas);
          if (live) setPreview('shown');
        } catch (error) {
          if (!live) return;
          // A file the protocol did not serve goes to the loader (busy: load again; absent: its
          // status); a file that was read but does not draw is a broken PDF.
          if (error instanceof PdfLoadError) loadFailed();
          else setPreview('failed');
        }
      })
      .catch(() => live && setPreview('failed'));
    return () => {
      live = false;
    };
    // `loadFailed` changes with every attempt, which `load` already names.
  }, [props.display, src, load]);

  if (props.display === 'badge' || asset.status !== 'ready') {
    if (props.display === 'embed' && asset.status !== 'ready') {
      return (
        <AssetPlaceholder status={asset.status} refusal={asset.status === 'refused' ? asset.reason : undefined}
          filename={props.filename} retry={retry} />
      );
    }
    return (
      <button
        type="button"
        className="kanban-pdf-chip"
        onClick={open}
        disabled={asset.status !== 'ready'}
        aria-label={t('cardContent.openPdf', { filename: props.filename })}
        title={t('cardContent.openPdf', { filename: props.filename })}
      >
        {props.filename}
      </button>
    );
  }
  return (
    <button
      type="button"
      className="kanban-pdf-embed"
      onClick={open}
      aria-label={t('cardContent.openPdf', { filename: props.filename })}
      data-pdf-preview={preview}
      style={{ maxWidth: '100%' }}
    >
      {preview === 'loading' && <span className="kanban-embed-loading">{t('cardContent.loadingPdf')}</span>}
      {preview === 'failed' && <span className="kanban-embed-error">{t('cardContent.pdfFailed', { filename: props.filename })}</span>}
      {/* Drawn at its own resolution, shown no wider than the card. */}
      <canvas ref={canvasRef} hidden={preview !== 'shown'} style={{ display: preview === 'shown' ? 'block' : undefined, maxWidth: '100%', height: 'auto' }} />
    </button>
  );
}
