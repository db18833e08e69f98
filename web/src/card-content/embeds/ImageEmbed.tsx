// `![[image.png|w x h]]`: an image from the document's asset folder.
import { useState } from 'react';
import { Lightbox } from '../Lightbox';
import { AssetPlaceholder } from './AssetPlaceholder';
import { useAsset } from './useAsset';

export const MAX_EMBED_WIDTH = 9999;
export const MAX_EMBED_HEIGHT = 200;

export function ImageEmbed(props: { filename: string; width: number | null; height: number | null }) {
  const { view, load: loadId, retry, loadFailed } = useAsset(props.filename);
  // The load that failed, by source and attempt: a new source or a new attempt shows the image again.
  const [failedLoad, setFailedLoad] = useState<string | null>(null);
  const [open, setOpen] = useState(false);
  const placeholder = { filename: props.filename, width: props.width, height: props.height, retry };
  if (view.status !== 'ready')
    return <AssetPlaceholder status={view.status} refusal={view.status === 'refused' ? view.reason : undefined} {...placeholder} />;
  const load = `${loadId}|${view.src}`;
  // Waiting for the loader's verdict on the failed load, or for the next attempt.
  if (failedLoad === load) return <AssetPlaceholder status="preparing" {...placeholder} />;
  const style: React.CSSProperties =
    props.width !== null
      ? { width: Math.min(props.width, MAX_EMBED_WIDTH), height: props.height !== null ? Math.min(props.height, MAX_EMBED_HEIGHT) : undefined, maxWidth: '100%' }
      : { maxHeight: MAX_EMBED_HEIGHT, maxWidth: '100%' };
  return (
    <>
      <img
        key={load}
        className="kanban-embed-image"
        src={view.src}
        alt={props.filename}
        style={style}
        data-asset-state="ready"
        onError={() => {
          setFailedLoad(load);
          loadFailed();
        }}
        onClick={() => setOpen(true)}
      />
      {open && <Lightbox src={view.src} alt={props.filename} filePath={view.filePath} onClose={() => setOpen(false)} />}
    </>
  );
}
