// The load state of one media reference of the card, from the window's asset loader.
import { useEffect, useState } from 'react';
import { useCardOptions } from '../cardContext';
import { useCardContentServices } from '../services';
import type { AssetView } from '../types';

export function useAsset(assetPath: string): AssetView & { retry(): void } {
  const options = useCardOptions();
  const { loadAsset } = useCardContentServices();
  const [view, setView] = useState<AssetView>({ status: 'preparing' });
  const [attempt, setAttempt] = useState(0);
  const documentPath = options.documentPath ?? '';
  const boardName = options.boardName ?? '';

  useEffect(() => {
    if (!documentPath || !assetPath || !loadAsset) return;
    let live = true;
    setView({ status: 'preparing' });
    loadAsset({ handle: options.handle ?? null, documentPath, assetPath, boardName }).then(
      (next) => live && setView(next),
      (error: unknown) => live && setView({ status: 'failed', error: String(error) }),
    );
    return () => {
      live = false;
    };
  }, [documentPath, assetPath, boardName, options.handle, loadAsset, attempt]);

  const retry = () => setAttempt((n) => n + 1);
  if (!documentPath || !assetPath) return { status: 'missing', retry };
  // Until the window can serve media files, every embed says so instead of failing.
  if (!loadAsset) return { status: 'unavailable', retry };
  return { ...view, retry };
}
