// The story graph's remembered scope (one for all documents) and layout (per document and board).
import type { GraphScope } from './graphScope';

export type GraphLayoutMode = 'auto' | 'manual';
export const GRAPH_SCOPE_KEY = 'storyGraph.scope';
export const GRAPH_LAYOUT_EVENT = 'tessmarch:graph-layout';

export function graphLayoutKey(documentKey: string, boardName: string): string {
  return `storyGraph.layout:${documentKey}:${boardName}`;
}

function read(key: string): string | null {
  try {
    return localStorage.getItem(key);
  } catch {
    return null;
  }
}

export function readGraphScope(): string | null {
  return read(GRAPH_SCOPE_KEY);
}

export function writeGraphScope(scope: GraphScope): void {
  try {
    localStorage.setItem(GRAPH_SCOPE_KEY, scope);
  } catch {
    // Not remembered; the view still shows the chosen scope.
  }
}

export function readGraphLayout(documentKey: string, boardName: string): GraphLayoutMode | null {
  const value = read(graphLayoutKey(documentKey, boardName));
  return value === 'auto' || value === 'manual' ? value : null;
}

export function writeGraphLayout(documentKey: string, boardName: string, layout: GraphLayoutMode): void {
  try {
    localStorage.setItem(graphLayoutKey(documentKey, boardName), layout);
  } catch {
    // Not remembered; the event still tells the open views.
  }
  window.dispatchEvent(new CustomEvent(GRAPH_LAYOUT_EVENT, { detail: { documentKey, boardName, layout } }));
}
