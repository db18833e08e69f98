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
  const asset = useAsset(props.filename);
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
      .then(({ renderFirstPage }) => renderFirstPage(src, canvas))
      .then(() => live && setPreview('shown'), () => live && setPreview('failed'));
    return () => {
      live = false;
    };
  }, [props.display, src]);

  if (props.display === 'badge' || asset.status !== 'ready') {
    if (props.display === 'embed' && asset.status !== 'ready') {
      return <AssetPlaceholder status={asset.status} filename={props.filename} retry={asset.retry} />;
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
    <button type="button" className="kanban-pdf-embed" onClick={open} aria-label={t('cardContent.openPdf', { filename: props.filename })}>
      {preview === 'loading' && <span className="kanban-embed-loading">{t('cardContent.loadingPdf')}</span>}
      {preview === 'failed' && <span className="kanban-embed-error">{t('cardContent.pdfFailed', { filename: props.filename })}</span>}
      <canvas ref={canvasRef} hidden={preview !== 'shown'} />
    </button>
  );
}
