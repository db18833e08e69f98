// `![[file.pdf]]`: a chip that opens the PDF viewer, or the PDF itself a page at a time.
import { useState } from 'react';
import { useTranslation } from 'react-i18next';
import { useCardOptions } from '../cardContext';
import { useCardContentServices } from '../services';
import type { EmbedDisplay } from '../types';
import { PdfEmbedInner } from '../../pdf-viewer/PdfEmbedInner';
import { AssetPlaceholder } from './AssetPlaceholder';
import { useAsset } from './useAsset';

export function PdfEmbed(props: { filename: string; display: EmbedDisplay }) {
  const { t } = useTranslation();
  const options = useCardOptions();
  const services = useCardContentServices();
  const { view: asset, retry, loadFailed } = useAsset(props.filename);
  const [preview, setPreview] = useState<'loading' | 'shown' | 'failed'>('loading');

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
    <div className="kanban-pdf-embed" style={{ maxWidth: '100%' }} data-pdf-preview={preview}>
      <PdfEmbedInner key={asset.src} src={asset.src} filename={props.filename} onOpen={open} onUnserved={loadFailed} onState={setPreview} />
    </div>
  );
}
