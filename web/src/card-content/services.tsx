// The window's services for card content, with defaults that work before a window provides them.
import { createContext, useContext, useMemo, useSyncExternalStore, type ReactNode } from 'react';
import { audioClient } from '../audio/audioClient';
import { errorMessage, invoke, type DocumentHandle } from '../bridge';
import { assetUrlOfPath } from '../asset-access/assetUrl';
import { translate } from '../i18n';
import { showToast } from '../workspace/toasts';
import { openMermaidWindow, openPdfWindow, openPlotWindow } from '../windows';
import { assetFileForPlayback } from './embeds/audioFile';
import type { CardContentServices, SurfaceRequest } from './types';

function presentInWindow(request: SurfaceRequest): void {
  const open = { pdf: openPdfWindow, mermaid: openMermaidWindow, plot: openPlotWindow }[request.kind];
  void open(request.payload).catch(() => undefined);
}

// One request per document, board and address for the life of the window; a failure is
// forgotten so that a later render may try again.
const remoteCopies = new Map<string, Promise<string | null>>();

function cacheRemoteImage(request: { handle: DocumentHandle; boardName: string; url: string }): Promise<string | null> {
  const key = JSON.stringify([request.handle, request.boardName, request.url]);
  let pending = remoteCopies.get(key);
  if (!pending) {
    pending = invoke('cache_remote_markdown_image', request).then(
      (cached) => assetUrlOfPath(cached.absolutePath),
      (error: unknown) => {
        remoteCopies.delete(key);
        console.debug('Remote markdown image cache failed', error);
        return null;
      },
    );
    remoteCopies.set(key, pending);
  }
  return pending;
}

export const defaultCardContentServices: CardContentServices = {
  // The backend opens web links in the user's browser; the webview itself never navigates.
  openExternalUrl: (url) =>
    void invoke('open_external_url', { url }).catch((error: unknown) => {
      showToast(translate('cardContent.linkOpenFailed', { reason: errorMessage(error) }));
    }),
  revealPath: (path) => void invoke('reveal_path_in_file_manager', { path }).catch(() => undefined),
  presentSurface: presentInWindow,
  // Mermaid is heavy: it is fetched the first time a diagram is shown.
  cacheRemoteImage,
  renderDiagram: (code, theme) => import('./embeds/mermaidRender').then((m) => m.renderMermaid(code, theme)),
  audio: { client: audioClient(), resolveFile: assetFileForPlayback },
};

const ServicesContext = createContext<CardContentServices>(defaultCardContentServices);

export function CardContentServicesProvider(props: { services: Partial<CardContentServices>; children: ReactNode }) {
  const parent = useContext(ServicesContext);
  // Every card reads it: a fresh value on each draw of the window would draw every card again.
  const { services } = props;
  const value = useMemo(() => ({ ...parent, ...services }), [parent, services]);
  return <ServicesContext.Provider value={value}>{props.children}</ServicesContext.Provider>;
}

export function useCardContentServices(): CardContentServices {
  return useContext(ServicesContext);
}

const noSubscription = () => () => undefined;
const noVersion = () => 0;

/** Draws the caller again whenever the window's reference sources change. */
export function useSourcesVersion(): number {
  const services = useContext(ServicesContext);
  const version = services.sourcesVersion ?? noVersion;
  // The same snapshot serves a static render (exports and benchmarks draw cards to markup).
  return useSyncExternalStore(services.subscribeSources ?? noSubscription, version, version);
}
