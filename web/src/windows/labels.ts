// Window labels: how each kind of window is named, and what a label says about its role.
import { currentWindowLabel } from '../bridge/windows';

export { currentWindowLabel };

export type WindowRole =
  | 'main'
  | 'document'
  | 'companion'
  | 'composition'
  | 'play'
  | 'plot'
  | 'pdf'
  | 'mermaid'
  | 'storyGraph'
  | 'exportPreview'
  | 'countInspector';

function randomBase36(length: number): string {
  return Math.random().toString(36).slice(2, 2 + length).padEnd(length, '0');
}

export function windowIdSuffix(now: number = Date.now()): string {
  return `${now.toString(36)}-${randomBase36(6)}`;
}

export function newRequestId(now: number = Date.now()): string {
  return `${now.toString(36)}-${Math.random().toString(36).slice(2)}`;
}

export function newDocumentWindowLabel(now: number = Date.now()): string {
  return `doc-${now}-${randomBase36(4)}`;
}

const fromParent = (base: string) => (parent: string) =>
  parent === 'main' ? base : `${base}-${parent}`;

export const companionWindowLabel = fromParent('companion');
export const playWindowLabel = fromParent('play');
export const countInspectorWindowLabel = fromParent('count-inspector');

const withSuffix = (base: string) => (parent: string) => `${base}-${parent}-${windowIdSuffix()}`;

export const compositionWindowLabel = withSuffix('composition');
export const plotWindowLabel = withSuffix('plot');
export const pdfWindowLabel = withSuffix('pdf-preview');
export const mermaidWindowLabel = withSuffix('mermaid-preview');
export const storyGraphWindowLabel = withSuffix('story-graph');

export function exportPreviewWindowLabel(parent: string, now: number = Date.now()): string {
  return `export-preview-${parent}-${now.toString(36)}`;
}

// Tested in this order: `doc-` must win before the prefix roles.
const PREFIX_ROLES: ReadonlyArray<readonly [string, WindowRole]> = [
  ['companion', 'companion'],
  ['composition', 'composition'],
  ['play', 'play'],
  ['plot', 'plot'],
  ['pdf-preview', 'pdf'],
  ['mermaid-preview', 'mermaid'],
  ['story-graph', 'storyGraph'],
  ['export-preview', 'exportPreview'],
  ['count-inspector', 'countInspector'],
];

export function windowRoleOfLabel(label: string): WindowRole {
  if (label === 'main') return 'main';
  if (label.startsWith('doc-')) return 'document';
  for (const [base, role] of PREFIX_ROLES)
    if (label === base || label.startsWith(`${base}-`)) return role;
  return 'document';
}

export function isMainOrDocumentLabel(label: string): boolean {
  return label === 'main' || label.startsWith('doc-');
}

export function isCompositionLabel(label: string): boolean {
  return label === 'composition' || label.startsWith('composition-');
}
