// The export page as the preview lays it out: its body class, body and title, the body
// sanitised before anything of it reaches a window that can call commands.
import DOMPurify from 'dompurify';
import { DEFAULT_EXPORT_TITLE } from '../builders/html';
import { isSafeExportUrl } from '../builders/renderMarkdown';

export interface ExportPage {
  bodyClass: string;
  bodyHtml: string;
  title: string;
}

export function parseExportPage(html: string): ExportPage {
  if (typeof DOMParser === 'undefined') return { bodyClass: '', bodyHtml: html, title: DEFAULT_EXPORT_TITLE };
  const doc = new DOMParser().parseFromString(html, 'text/html');
  const title = doc.querySelector('title')?.textContent ?? '';
  return { bodyClass: doc.body.getAttribute('class') ?? '', bodyHtml: doc.body.innerHTML, title: title === '' ? DEFAULT_EXPORT_TITLE : title };
}

const URL_ATTRIBUTES = ['href', 'src', 'xlink:href', 'action', 'formaction', 'poster', 'background', 'srcset'];
// Diagrams arrive as SVG images; in an img element an SVG runs no script.
const SVG_IMAGE = /^data:image\/svg\+xml[;,]/i;
// Inline styles may size KaTeX's boxes, but not lift anything over the window's own controls.
const UNSAFE_STYLE = /position|url\s*\(|expression|@import|behavior/i;

type Purifier = ReturnType<typeof DOMPurify>;
let purifier: Purifier | null = null;

function exportPurifier(): Purifier {
  if (purifier) return purifier;
  purifier = DOMPurify(window);
  purifier.addHook('afterSanitizeAttributes', (node) => {
    for (const name of URL_ATTRIBUTES) {
      const value = node.getAttribute?.(name);
      if (value === null || value === undefined) continue;
      const image = node.tagName === 'IMG' && name === 'src' && SVG_IMAGE.test(value);
      if (name === 'srcset' || (!image && !isSafeExportUrl(value))) node.removeAttribute(name);
    }
    const style = node.getAttribute?.('style');
    if (style && UNSAFE_STYLE.test(style)) node.removeAttribute('style');
    if (node.tagName === 'A') node.removeAttribute('target');
  });
  return purifier;
}

/** The body as a fragment with no script, handler, form or foreign URL left in it. */
export function purifyExportBody(html: string): DocumentFragment {
  const fragment = exportPurifier().sanitize(html, {
    USE_PROFILES: { html: true, svg: true, mathMl: true },
    FORBID_TAGS: ['style', 'form', 'button', 'link', 'meta', 'base'],
    // DOMPurify's own URL rule with the media protocol added; the hook above narrows it further.
    ALLOWED_URI_REGEXP: /^(?:(?:https?|mailto|asset):|[^a-z]|[a-z+.-]+(?:[^a-z+.\-:]|$))/i,
    RETURN_DOM_FRAGMENT: true,
  });
  return fragment ?? document.createDocumentFragment();
}

export function purifyExportBodyHtml(html: string): string {
  const holder = document.createElement('div');
  holder.appendChild(purifyExportBody(html));
  return holder.innerHTML;
}
