// `![[image.png|w x h]]`: an image from the document's asset folder.
import { useState } from 'react';
import { Lightbox } from '../Lightbox';
import { AssetPlaceholder } from './AssetPlaceholder';
import { useAsset } from './useAsset';

export const MAX_EMBED_WIDTH = 9999;
export const MAX_EMBED_HEIGHT = 200;

export function ImageEmbed(props: { filename: string; width: number | null; height: number | null }) {
  const asset = useAsset(props.filename);
  const [failed, setFailed] = useState(false);
  const [open, setOpen] = useState(false);
  if (asset.status !== 'ready') {
    return <AssetPlaceholder status={asset.status} filename={props.filename} width={props.width} height={props.height} retry={asset.retry} />;
  }
  if (failed) return <AssetPlaceholder status="missing" filename={props.filename} inline />;
  const style: React.CSSProperties =
    props.width !== null
      ? { width: Math.min(props.width, MAX_EMBED_WIDTH), height: props.height !== null ? Math.min(props.height, MAX_EMBED_HEIGHT) : undefined, maxWidth: '100%' }
      : { maxHeight: MAX_EMBED_HEIGHT, maxWidth: '100%' };
  return (
    <>
      <img
        className="kanban-embed-image"
        src={asset.src}
        alt={props.filename}
        style={style}
        onError={() => setFailed(true)}
        onClick={() => setOpen(true)}
      />
      {open && <Lightbox src={asset.src} alt={props.filename} filePath={asset.filePath} onClose={() => setOpen(false)} />}
    </>
  );
}
