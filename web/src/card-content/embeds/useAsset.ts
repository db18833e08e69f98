// The load state of one media reference of the card, from the window's asset loader, and what
// the embed does when the file then fails to load: wait out a busy moment and load it again
// (`attempt` changes), or show the status the loader settles on.
import { useCallback, useEffect, useRef, useState } from 'react';
import {
  assetDocumentKey,
  assetStatusKey,
  getAssetStatus,
  prepareAssetStatus,
  recoverAssetLoad,
  retryAssetStatus,
  subscribeAssetStatus,
  type AssetLoadState,
} from '../../asset-access';
import { useCardOptions } from '../cardContext';
import { useCardContentServices } from '../services';
import type { AssetView } from '../types';

export interface AssetEmbedState {
  view: AssetView;
  /** Names the current load of the source; a new value asks the embed to load it again. */
  load: string;
  /** The user's retry of a failed or offline asset. */
  retry(): void;
  /** The shown source failed to load. */
  loadFailed(): void;
}

const PREPARING: AssetView = { status: 'preparing' };

export function useAsset(assetPath: string): AssetEmbedState {
  const options = useCardOptions();
  const { loadAsset } = useCardContentServices();
  const documentPath = options.documentPath ?? '';
  const boardName = options.boardName ?? '';
  const handle = options.handle ?? null;
  const handleKey = assetDocumentKey(handle, documentPath);
  const key = assetStatusKey(handle, documentPath, boardName, assetPath);
  const usable = documentPath !== '' && assetPath !== '';
  const [view, setView] = useState<AssetView>(() => (usable && !loadAsset ? (getAssetStatus(key) ?? PREPARING) : PREPARING));
  const [attempt, setAttempt] = useState(0);
  const [manual, setManual] = useState(0);
  const handleRef = useRef(handle);
  handleRef.current = handle;
  const timer = useRef<ReturnType<typeof setTimeout> | null>(null);

  useEffect(() => {
    if (!usable) return;
    let live = true;
    setAttempt(0);
    const request = { handle: handleRef.current, documentPath, assetPath, boardName };
    if (loadAsset) {
      setView(PREPARING);
      loadAsset(request).then(
        (next) => live && setView(next),
        (error: unknown) => live && setView({ status: 'failed', error: String(error) }),
      );
      return () => {
        live = false;
      };
    }
    const show = (state: AssetLoadState | undefined) => {
      if (!live) return;
      if (state) setView(state);
      // The window's statuses were cleared (its document changed): ask again.
      else void prepareAssetStatus(request).then((next) => live && setView(next));
    };
    const unsubscribe = subscribeAssetStatus(key, show);
    setView(getAssetStatus(key) ?? PREPARING);
    void prepareAssetStatus(request).then(show, (error: unknown) => live && setView({ status: 'failed', error: String(error) }));
    return () => {
      live = false;
      unsubscribe();
    };
  }, [usable, key, handleKey, documentPath, assetPath, boardName, loadAsset, manual]);

  useEffect(
    () => () => {
      if (timer.current) clearTimeout(timer.current);
    },
    [],
  );

  const retry = useCallback(() => {
    setAttempt(0);
    if (!loadAsset) void retryAssetStatus(key);
    setManual((n) => n + 1);
  }, [key, loadAsset]);

  const loadFailed = useCallback(() => {
    if (loadAsset) {
      setView({ status: 'missing' });
      return;
    }
    void recoverAssetLoad(key, attempt).then(({ retryInMs }) => {
      if (retryInMs === null) return;
      if (timer.current) clearTimeout(timer.current);
      timer.current = setTimeout(() => setAttempt((n) => n + 1), retryInMs);
    });
  }, [key, attempt, loadAsset]);

  const load = `${manual}.${attempt}`;
  if (!usable) return { view: { status: 'missing' }, load, retry, loadFailed };
  return { view, load, retry, loadFailed };
}
