// What both git-graph drawings hand the diagram viewer, and the text rules they share.
import { cutText } from '../story/tagText';

export type GraphOrientation = 'LR' | 'BT' | 'TB';

export interface GraphCommit {
  cardId: string;
  label: string;
  kind: 'commit' | 'merge' | 'cherry-pick';
}

export interface GraphWarning {
  code: string;
  cardId: string;
  detail?: string;
}

export interface GraphDrawing {
  code: string;
  /** Node id → card id. */
  nodeMap: Record<string, string>;
  commits: GraphCommit[];
  warnings: GraphWarning[];
}

export const SHORT_LABEL = 18;

export function emptyDrawing(orientation: GraphOrientation, warnings: GraphWarning[] = []): GraphDrawing {
  return { code: `gitGraph ${orientation}:\n  commit id: "(empty)"\n`, nodeMap: {}, commits: [], warnings };
}

/** The grammar has no escape inside quotes, so a double quote becomes a single one. */
export function quoteSafe(text: string): string {
  return text.replace(/"/g, "'");
}

export function shortLabel(text: string, truncate: boolean): string {
  return truncate ? cutText(text, SHORT_LABEL) : text;
}
