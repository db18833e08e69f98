// The URL of one stage image, resolved once per request; null until (or unless) it resolves.
import { useEffect, useState } from 'react';
import type { AssetRequest } from '../../card-content/types';
import type { PlayMedia } from './playMedia';

export function useAssetUrl(media: PlayMedia, request: AssetRequest | null): string | null {
  const key = request ? JSON.stringify([request.documentPath, request.boardName, request.assetPath, request.handle]) : '';
  const [resolved, setResolved] = useState<{ key: string; url: string | null }>({ key: '', url: null });
  useEffect(() => {
    if (!request) return;
    let live = true;
    media.imageUrl(request).then(
      (url) => live && setResolved({ key, url }),
      () => live && setResolved({ key, url: null }),
    );
    return () => {
      live = false;
    };
    // The key names the request.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [key, media]);
  return resolved.key === key ? resolved.url : null;
}
