// The story map's layout of one document, as the interface holds it and as the side file stores it.
import type { StoryMapPreferences } from './preferences';

export type MapKind = 'board' | 'column' | 'group' | 'card';
/** Also the order in which containers enclose one another. */
export const MAP_KINDS: readonly MapKind[] = ['board', 'column', 'group', 'card'];
export type HeaderMode = 'full' | 'title-hidden' | 'hidden';
export const HEADER_MODES: readonly HeaderMode[] = ['full', 'title-hidden', 'hidden'];

/** Records keyed by node id; built without a prototype so that no id reaches one. */
export type Keyed<T> = Record<string, T>;

export interface EditorSize {
  width: number;
  height: number;
}

export interface MapNode {
  kind: MapKind;
  /** The container the node is drawn in; may differ from its document parent. */
  parentId: string | null;
  /** Relative to the parent's top-left corner; absolute on the top level. */
  x: number;
  y: number;
  width: number;
  height: number;
  collapsed: boolean;
  /** Boards only. */
  hidden?: boolean;
  /** Cards only; absent means "full". */
  headerMode?: 'title-hidden' | 'hidden';
  /** Cards only. */
  autoHeight?: true;
  editorSize?: EditorSize;
}

export interface NodeIdentity {
  kind: MapKind;
  /** The document parent. */
  parentId: string | null;
  order: number;
  fingerprint: string;
  children: string;
  explicit: string;
}

export interface MapViewport {
  x: number;
  y: number;
  zoom: number;
}

export const SET_TINTS = ['red', 'orange', 'yellow', 'green', 'teal', 'blue', 'purple', 'pink', 'gray'] as const;
export type SetTint = (typeof SET_TINTS)[number];

export type SelectionEntry = { kind: 'set'; id: string } | { kind: 'card'; id: string; hidden?: true };

export interface SavedSelection {
  id: string;
  name: string;
  cardIds: string[];
  tint?: SetTint;
  entries?: SelectionEntry[];
}

export interface StoryMapLayout {
  formatVersion: 1;
  nodes: Keyed<MapNode>;
  identity: Keyed<NodeIdentity>;
  orderDirty: string[];
  viewport?: MapViewport;
  preferences?: StoryMapPreferences;
  savedSelections?: SavedSelection[];
  selectionIdentity?: Keyed<NodeIdentity>;
  fittedOrder?: Keyed<string[]>;
  fallbackBoardId?: string;
  fallbackColumnId?: string;
}

/** What a duplicated board carries so that the map can draw the copy like its source; never written. */
export interface MapCopySource {
  /** Every id of the source board and its contents to the id of its copy. */
  ids: Record<string, string>;
  /** The identity records of the source board and its contents. */
  identity: Keyed<NodeIdentity>;
}
