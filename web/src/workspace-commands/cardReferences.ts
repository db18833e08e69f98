// A copied link to a card, or a copied instance of it: kept so that another card, perhaps in
// another document, can insert it written relative to itself.
import { formatInternalLink, relativeDocumentPath } from '../document';

export const COPIED_REFERENCE_KEY = 'tessmarch.cards.copiedReference';

export interface CopiedCardReference {
  kind: 'link' | 'instance';
  documentPath: string;
  linkId: string;
  /** A heading's slug inside the card, for a section instance. */
  section: string | null;
  label: string;
}

function storage(given?: Storage): Storage | null {
  if (given) return given;
  try {
    return typeof localStorage === 'undefined' ? null : localStorage;
  } catch {
    return null;
  }
}

export function storeCopiedReference(reference: CopiedCardReference, given?: Storage): boolean {
  try {
    storage(given)?.setItem(COPIED_REFERENCE_KEY, JSON.stringify({ version: 1, ...reference }));
    return storage(given) !== null;
  } catch {
    return false;
  }
}

export function readCopiedReference(kind: 'link' | 'instance', given?: Storage): CopiedCardReference | null {
  try {
    const raw = storage(given)?.getItem(COPIED_REFERENCE_KEY);
    if (!raw) return null;
    const v = JSON.parse(raw) as Record<string, unknown>;
    if (v.kind !== kind || typeof v.linkId !== 'string' || typeof v.documentPath !== 'string') return null;
    return {
      kind,
      documentPath: v.documentPath,
      linkId: v.linkId,
      section: typeof v.section === 'string' ? v.section : null,
      label: typeof v.label === 'string' ? v.label : '',
    };
  } catch {
    return null;
  }
}

function escapeLabel(label: string): string {
  return label.replace(/[\\[\]]/g, (ch) => `\\${ch}`);
}

/** The reference as a card of the current document writes it. */
export function referenceText(reference: CopiedCardReference, currentDocumentPath: string): string {
  if (reference.kind === 'link') {
    return formatInternalLink(reference.label, reference.linkId, reference.documentPath, currentDocumentPath);
  }
  const path = relativeDocumentPath(currentDocumentPath, reference.documentPath);
  const section = reference.section ? `/${reference.section}` : '';
  const label = reference.label.trim() === '' ? 'Card' : escapeLabel(reference.label);
  return `![${label}](${path}#^${reference.linkId}${section})`;
}

/** A card's title: its first non-empty line without heading marks, cut to 80 characters. */
export function cardTitle(text: string): string {
  const line = text.split('\n').find((l) => l.trim() !== '') ?? '';
  const plain = line
    .replace(/^\s*#+\s*/, '')
    .replace(/!?\[([^[\]]*)\]\([^)]*\)/g, '$1')
    .replace(/\s+/g, ' ')
    .trim();
  return plain.length > 80 ? `${plain.slice(0, 77)}...` : plain;
}
