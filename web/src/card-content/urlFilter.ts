// The only URLs a card may carry: web addresses, internal links to cards and in-page anchors.
import { parseReferenceTarget } from './referenceTarget';

export type LinkKind = 'external' | 'internal' | 'anchor';

const WEB = /^https?:\/\/[^\s\u0000-\u001f\u007f-\u009f]*$/;
const ANCHOR = /^#[A-Za-z0-9][A-Za-z0-9_.:-]*$/;

export function classifyUrl(url: string): LinkKind | null {
  const value = url.trim();
  if (WEB.test(value)) return 'external';
  if (ANCHOR.test(value)) return 'anchor';
  const target = parseReferenceTarget(value);
  // Internal links name a card by its link id; the path is relative to this document.
  if (target && target.anchorKind === 'linkId' && !/^(\/|\\|[A-Za-z]:)/.test(target.path)) return 'internal';
  return null;
}

/** The URL as the page may use it, or undefined when it must be removed. */
export function filterUrl(url: string): string | undefined {
  return classifyUrl(url) === null ? undefined : url.trim();
}
