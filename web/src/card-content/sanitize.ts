// Every piece of HTML built from a document passes here before it reaches the page.
import DOMPurify from 'dompurify';
import { classifyUrl } from './urlFilter';

const URL_ATTRIBUTES = ['href', 'src', 'xlink:href', 'action', 'formaction', 'poster', 'background'];

type Purifier = ReturnType<typeof DOMPurify>;
let purifier: Purifier | null = null;

// An instance of our own, so the URL rule below does not reach libraries that share DOMPurify.
function ensureHook(): Purifier {
  if (purifier) return purifier;
  purifier = DOMPurify(window);
  // Beyond DOMPurify's own rules, only the URLs a card may carry anywhere survive.
  purifier.addHook('afterSanitizeAttributes', (node) => {
    for (const name of URL_ATTRIBUTES) {
      const value = node.getAttribute?.(name);
      if (value !== null && value !== undefined && classifyUrl(value) === null) node.removeAttribute(name);
    }
    if (node.tagName === 'A') node.removeAttribute('target');
  });
  return purifier;
}

export function sanitizeHtml(html: string): string {
  return ensureHook().sanitize(html, {
    USE_PROFILES: { html: true },
    FORBID_TAGS: ['style', 'form', 'input', 'button'],
    // Inline styles could lay a card's output over the rest of the window.
    FORBID_ATTR: ['style'],
  });
}

/** Diagram output: SVG with HTML labels, no scripts, handlers or foreign URLs. */
export function sanitizeSvg(svg: string): string {
  return ensureHook().sanitize(svg, {
    USE_PROFILES: { svg: true, svgFilters: true, html: true },
    ADD_TAGS: ['foreignObject'],
    FORBID_TAGS: ['script', 'form', 'input', 'button'],
  });
}
