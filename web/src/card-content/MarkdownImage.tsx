// A Markdown image `![alt](url)`: web images only, shown from the remote image cache when it
// has a copy, else from the web; any other URL shows as a chip with the image's name.
import { useEffect, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { useCardOptions } from './cardContext';
import { Lightbox } from './Lightbox';
import { useCardContentServices } from './services';

export function markdownImageName(alt: string, url: string, fallback: string): string {
  if (alt.trim() !== '') return alt.trim();
  try {
    const parsed = new URL(url);
    const segment = parsed.pathname.split('/').filter(Boolean).pop();
    if (segment) return decodeURIComponent(segment);
    if (parsed.host) return parsed.host;
  } catch {
    const segment = url.split(/[?#]/)[0]!.split('/').filter(Boolean).pop();
    if (segment) return segment;
  }
  return fallback;
}

const isWebUrl = (url: string) => /^https?:\/\//.test(url);

export function MarkdownImage(props: { src?: string; alt?: string; 'data-original-src'?: string }) {
  const { t } = useTranslation();
  const options = useCardOptions();
  const services = useCardContentServices();
  const url = props.src ?? '';
  const name = markdownImageName(props.alt ?? '', props['data-original-src'] ?? url, t('cardContent.markdownImage'));
  const shown = isWebUrl(url) && (options.showImages ?? true);
  const [cached, setCached] = useState<string | null>(null);
  // Sources that failed to load; a failure belongs to the source it happened to, since the
  // copy may arrive while the web address is still failing (the page's policy refuses most of it).
  const [failed, setFailed] = useState<readonly string[]>([]);
  const [lightbox, setLightbox] = useState(false);

  useEffect(() => {
    setCached(null);
    setFailed([]);
    const { handle, boardName } = options;
    if (!shown || !handle || !services.cacheRemoteImage) return;
    let live = true;
    services.cacheRemoteImage({ handle, boardName: boardName ?? '', url }).then(
      (src) => live && setCached(src),
      () => undefined,
    );
    return () => {
      live = false;
    };
  }, [url, shown, options.handle, options.boardName, services]);

  if (!shown) return <span className="kanban-media-chip">{name}</span>;
  // The cached copy first, then the web address, then the chip.
  const sources = cached ? [cached, url] : [url];
  const src = sources.find((s) => !failed.includes(s));
  if (src === undefined) return <span className="kanban-media-chip">{name}</span>;
  if (options.compact) {
    return (
      <>
        <button type="button" className="kanban-media-chip" onClick={() => setLightbox(true)}>{name}</button>
        {lightbox && <Lightbox src={src} alt={name} onClose={() => setLightbox(false)} />}
      </>
    );
  }
  return (
    <>
      <img
        className="kanban-md-image"
        src={src}
        alt={name}
        style={{ maxHeight: 200 }}
        onError={() => setFailed((before) => (before.includes(src) ? before : [...before, src]))}
        onClick={() => setLightbox(true)}
      />
      {lightbox && <Lightbox src={src} alt={name} onClose={() => setLightbox(false)} />}
    </>
  );
}
