// One page of an opened PDF, drawn at a width with its text and annotation layers.
import { useEffect, useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';
import type { OpenedPdf } from '../card-content/embeds/pdfPreview';
import { guardPdfLinks, inertLinkService } from './pdfLinks';
import 'pdfjs-dist/web/pdf_viewer.css';

export type PageState = 'loading' | 'shown' | 'failed';

export function PdfPageView({ doc, page, width, onState }: { doc: OpenedPdf; page: number; width: number; onState?: (state: PageState) => void }) {
  const { t } = useTranslation();
  const host = useRef<HTMLDivElement>(null);
  const [state, setState] = useState<PageState>('loading');
  const report = useRef(onState);
  report.current = onState;
  useEffect(() => report.current?.(state), [state]);

  useEffect(() => {
    const root = host.current;
    if (!root) return;
    let live = true;
    setState('loading');
    const { pdfjs, pdf } = doc;
    const stops: Array<() => void> = [];
    void (async () => {
      const proxy = await pdf.getPage(page);
      if (!live) return;
      const unscaled = proxy.getViewport({ scale: 1 });
      const viewport = proxy.getViewport({ scale: width / unscaled.width });
      const canvas = document.createElement('canvas');
      const ratio = window.devicePixelRatio || 1;
      canvas.width = Math.floor(viewport.width * ratio);
      canvas.height = Math.floor(viewport.height * ratio);
      canvas.style.width = `${Math.floor(viewport.width)}px`;
      canvas.style.height = `${Math.floor(viewport.height)}px`;
      const textDiv = document.createElement('div');
      textDiv.className = 'textLayer';
      const annotationDiv = document.createElement('div');
      annotationDiv.className = 'annotationLayer';
      const render = proxy.render({
        canvas,
        viewport,
        transform: ratio !== 1 ? [ratio, 0, 0, ratio, 0, 0] : undefined,
        annotationMode: pdfjs.AnnotationMode.ENABLE,
      });
      stops.push(() => render.cancel());
      await render.promise;
      if (!live) return;
      const sheet = document.createElement('div');
      sheet.className = 'pdf-page';
      sheet.style.setProperty('--scale-factor', String(viewport.scale));
      sheet.style.setProperty('--total-scale-factor', String(viewport.scale));
      sheet.style.width = `${Math.floor(viewport.width)}px`;
      sheet.style.height = `${Math.floor(viewport.height)}px`;
      sheet.append(canvas, textDiv, annotationDiv);
      root.replaceChildren(sheet);
      const text = new pdfjs.TextLayer({ textContentSource: proxy.streamTextContent(), container: textDiv, viewport });
      stops.push(() => text.cancel());
      const annotations = new pdfjs.AnnotationLayer({
        div: annotationDiv, page: proxy, viewport, linkService: inertLinkService,
        accessibilityManager: null, annotationCanvasMap: null, annotationEditorUIManager: null,
        structTreeLayer: null, commentManager: null, annotationStorage: null,
      });
      stops.push(guardPdfLinks(annotationDiv));
      await Promise.all([
        text.render(),
        proxy.getAnnotations().then((list) => annotations.render({
          viewport: viewport.clone({ dontFlip: true }), div: annotationDiv, annotations: list, page: proxy,
          linkService: inertLinkService as never, renderForms: false, enableScripting: false, hasJSActions: false,
        })),
      ]);
      if (live) setState('shown');
    })().catch(() => live && setState('failed'));
    return () => {
      live = false;
      for (const stop of stops) stop();
    };
  }, [doc, page, width]);

  return (
    <div className="pdf-page-view" data-page-state={state}>
      {state === 'loading' && <p className="pdf-viewer__note">{t('pdfViewer.loadingPage')}</p>}
      {state === 'failed' && <p className="pdf-viewer__note" role="alert">{t('pdfViewer.failed')}</p>}
      <div ref={host} />
    </div>
  );
}
