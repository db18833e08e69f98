// The window's services for card content, with defaults that work before a window provides them.
import { createContext, useContext, type ReactNode } from 'react';
import { audioClient } from '../audio/audioClient';
import { errorMessage, invoke } from '../bridge';
import { translate } from '../i18n';
import { showToast } from '../workspace/toasts';
import { openMermaidWindow, openPdfWindow, openPlotWindow } from '../windows';
import { assetFileForPlayback } from './embeds/audioFile';
import type { CardContentServices, SurfaceRequest } from './types';

function presentInWindow(request: SurfaceRequest): void {
  const open = { pdf: openPdfWindow, mermaid: openMermaidWindow, plot: openPlotWindow }[request.kind];
  void open(request.payload).catch(() => undefined);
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
  renderDiagram: (code, theme) => import('./embeds/mermaidRender').then((m) => m.renderMermaid(code, theme)),
  audio: { client: audioClient(), resolveFile: assetFileForPlayback },
};

const ServicesContext = createContext<CardContentServices>(defaultCardContentServices);

export function CardContentServicesProvider(props: { services: Partial<CardContentServices>; children: ReactNode }) {
  const parent = useContext(ServicesContext);
  return <ServicesContext.Provider value={{ ...parent, ...props.services }}>{props.children}</ServicesContext.Provider>;
}

export function useCardContentServices(): CardContentServices {
  return useContext(ServicesContext);
}
