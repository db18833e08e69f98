// The editing actions a window's document reducer accepts, and what applying one answers.
import type { DocumentHandle } from '../bridge';
import type {
  BlurMode,
  Board,
  BoardDocument,
  BoardSettings,
  BoardTheme,
  Card,
  Column,
  ColumnWidth,
  ColumnWidthPreset,
  DocumentSettings,
  TintName,
} from '../document';

/** A card by position. */
export interface ItemPosition {
  boardIndex: number;
  columnIndex: number;
  itemIndex: number;
}

/** The fields of a card an edit may set; `id`, `kind` and `groupId` are kept from the card. */
export type CardPatch = Partial<Omit<Card, 'id'>>;

/** A node of the outline: what an outline or story-map request names. */
export interface OutlineEntry {
  kind: 'board' | 'column' | 'group' | 'card' | 'heading' | 'storyGroup';
  boardId: string;
  columnId?: string;
  itemId?: string;
  /** Headings and story groups: where the entry starts in the card text. */
  start?: number;
  /** Headings and story groups: the heading or marker line as written. */
  raw?: string;
  sectionKey?: string;
}

export type OutlinePlacement = 'before' | 'after' | 'inside';

export interface OutlineMoveRequest {
  sources: OutlineEntry[];
  target: OutlineEntry;
  placement: OutlinePlacement;
}

export type OutlineDirection = 'up' | 'down' | 'left' | 'right';

export interface OutlineKeyboardRequest {
  sources: OutlineEntry[];
  direction: OutlineDirection;
  duplicate: boolean;
}

/** Why an outline or section move was refused. */
export type OutlineRefusal =
  | 'invalid'
  | 'changed'
  | 'columnName'
  | 'syntax'
  | 'structure'
  | 'metadata'
  | 'comments'
  | 'references';

export interface NewColumn {
  id?: string;
  name: string;
}

// Boards
export type BoardAction =
  | { type: 'ADD_BOARD'; name: string; id?: string; insertIndex?: number; columns?: NewColumn[]; archiveColumnId?: string }
  | { type: 'APPEND_IMPORTED_BOARDS'; boards: Board[] }
  | { type: 'DUPLICATE_BOARD'; index: number; insertIndex?: number; name?: string }
  | { type: 'RENAME_BOARD'; index: number; name: string; keepAssetFolder?: boolean }
  | { type: 'RENAME_BOARD_WITH_ASSET_REWRITE'; boardId: string; oldName: string; name: string; documentKey: string }
  | { type: 'DELETE_BOARD'; index: number }
  | { type: 'REORDER_BOARDS'; fromIndex: number; toIndex: number }
  | { type: 'SORT_BOARDS_ALPHA' }
  | { type: 'UPDATE_BOARD_SETTINGS'; boardIndex: number; settings: Partial<BoardSettings> }
  | { type: 'UPDATE_BOARD_THEME'; boardIndex: number; theme: BoardTheme }
  | { type: 'SET_BOARD_COLUMN_WIDTH_DEFAULT'; boardIndex: number; preset: ColumnWidth }
  | { type: 'REPLACE_BOARDS_AFTER_ASSET_REWRITE'; boards: Board[] };

// Columns
export type ColumnAction =
  | { type: 'ADD_COLUMN'; boardIndex: number; name: string; id?: string; insertIndex?: number }
  | { type: 'RENAME_COLUMN'; boardIndex: number; columnIndex: number; name: string }
  | { type: 'DELETE_COLUMN'; boardIndex: number; columnIndex: number }
  | { type: 'DUPLICATE_COLUMN'; boardIndex: number; columnIndex: number; position: 'left' | 'right'; name?: string }
  | {
      type: 'PASTE_COLUMN';
      boardIndex: number;
      column: Column;
      name?: string;
      insertIndex?: number;
      cutSource?: { boardId: string; columnId: string } | null;
      sourceBoardId?: string | null;
      sourceWidth?: ColumnWidth | null;
    }
  | { type: 'REORDER_COLUMNS'; boardIndex: number; fromIndex: number; toIndex: number }
  | { type: 'SET_COLUMN_TINT'; boardIndex: number; columnIndex: number; tint: TintName | null }
  | { type: 'SET_COLUMN_PLAY'; boardIndex: number; columnIndex: number; play: boolean }
  | { type: 'SET_COLUMN_WIDTH_OVERRIDE'; boardIndex: number; columnIndex: number; preset: ColumnWidthPreset }
  | { type: 'SET_COLUMN_CUSTOM_WIDTH'; boardIndex: number; columnIndex: number; width: number };

export interface ItemEdit {
  columnIndex: number;
  itemIndex: number;
  item: CardPatch;
}

export interface CardContentEdit {
  itemId: string;
  text: string;
  tags?: string[];
}

export interface ItemIdsInColumn {
  boardIndex: number;
  columnIndex: number;
  itemIds: string[];
}

// Cards
export type ItemAction =
  | { type: 'ADD_ITEM'; boardIndex: number; columnIndex: number; text: string; position?: 'top' | 'end' }
  | ({ type: 'INSERT_ITEM'; item: Card } & ItemPosition)
  | ({ type: 'EDIT_ITEM'; item: CardPatch } & ItemPosition)
  | { type: 'BATCH_EDIT_ITEMS'; boardIndex: number; edits: ItemEdit[] }
  | { type: 'REPLACE_CARD_CONTENT'; edits: CardContentEdit[]; expectedBoards: Board[] }
  | { type: 'SET_ITEM_COMMENT'; cardId: string; comment: string; lineIndex?: number | null }
  | ({ type: 'SET_ITEM_TINT'; tint: TintName | null } & ItemPosition)
  | ({ type: 'SET_ITEM_BLUR'; blur: BlurMode | null } & ItemPosition)
  | ({ type: 'SET_ITEM_CONTENT_COLLAPSED'; collapsed: boolean } & ItemPosition)
  | ({ type: 'BATCH_SET_ITEM_TINT'; tint: TintName | null } & ItemIdsInColumn)
  | ({ type: 'BATCH_SET_ITEM_BLUR'; blur: BlurMode | null } & ItemIdsInColumn)
  | ({ type: 'BATCH_SET_ITEM_CONTENT_COLLAPSED'; collapsed: boolean } & ItemIdsInColumn)
  | ({
      type: 'SPLIT_ITEM';
      currentItem: CardPatch;
      insertedItem: CardPatch;
      insertedItemId: string;
      afterItemId?: string | null;
    } & ItemPosition)
  | ({ type: 'MERGE_SELECTED_ITEMS'; orderedItemIds?: string[] } & ItemIdsInColumn)
  | ({ type: 'DELETE_ITEM' } & ItemPosition)
  | ({ type: 'BATCH_DELETE_ITEMS' } & ItemIdsInColumn)
  | {
      type: 'MOVE_ITEM';
      fromBoard: number;
      fromColumn: number;
      fromIndex: number;
      toBoard: number;
      toColumn: number;
      toIndex: number;
      targetGroupId?: string | null;
      focusMode?: 'target' | 'source';
      recordUndo?: boolean;
    }
  | {
      type: 'DUPLICATE_ITEM';
      fromBoard: number;
      fromColumn: number;
      fromIndex: number;
      toBoard: number;
      toColumn: number;
      toIndex: number;
    }
  | { type: 'REORDER_ITEMS'; boardIndex: number; columnIndex: number; fromIndex: number; toIndex: number }
  | ({ type: 'MOVE_GROUPED_CHILD_OUT_OF_GROUP'; direction: 'up' | 'down' } & ItemPosition)
  | {
      type: 'BATCH_MOVE_ITEMS';
      boardIndex: number;
      fromColumnIndex: number;
      toColumnIndex: number;
      itemIds: string[];
      toItemIndex?: number | null;
      targetGroupId?: string | null;
    }
  | ({ type: 'BATCH_DUPLICATE_ITEMS'; toItemIndex?: number | null } & ItemIdsInColumn)
  | ({ type: 'MOVE_SELECTED_BLOCKS_IN_COLUMN'; direction: 'up' | 'down' } & ItemIdsInColumn)
  | { type: 'NEST_ITEMS_INTO_CARD'; boardIndex: number; fromColumnIndex: number; targetItemId: string; itemIds: string[] }
  | { type: 'PASTE_CARDS'; boardIndex: number; columnIndex: number; itemIndex: number; items: Card[] };

// Groups
export type GroupAction =
  | ({ type: 'CREATE_GROUP' } & ItemPosition)
  | ({ type: 'GROUP_SELECTED_ITEMS' } & ItemIdsInColumn)
  | ({ type: 'ADD_ITEM_TO_GROUP'; groupIndex: number } & ItemPosition)
  | ({ type: 'REMOVE_ITEM_FROM_GROUP' } & ItemPosition)
  | ({ type: 'UNGROUP_ITEM' } & ItemPosition)
  | { type: 'TOGGLE_GROUP_COLLAPSE'; groupId: string };

// Archive and order
export type ArchiveAction =
  | ({ type: 'ARCHIVE_ITEM' } & ItemPosition)
  | ({ type: 'BATCH_ARCHIVE_ITEMS' } & ItemIdsInColumn)
  | { type: 'ARCHIVE_VISIBLE_DONE'; boardIndex: number; itemIds: string[] }
  | { type: 'CLEAR_ARCHIVE'; boardIndex: number }
  | { type: 'CLEAR_VISIBLE_ARCHIVE'; boardIndex: number; itemIds: string[] }
  | { type: 'SORT_COLUMN_ITEMS'; boardIndex: number; columnIndex: number }
  | { type: 'SORT_BOARD_ITEMS'; boardIndex: number };

/** A document-settings update as the story map sends it inside `APPLY_MAP_ACTIONS`. */
export interface UpdateSettingsAction {
  type: 'UPDATE_SETTINGS';
  settings: Partial<DocumentSettings>;
}

/** What the story map may send in one `APPLY_MAP_ACTIONS` step. */
export type MapAction =
  | Extract<
      DocumentEditAction,
      {
        type:
          | 'ADD_BOARD'
          | 'ADD_COLUMN'
          | 'RENAME_COLUMN'
          | 'DELETE_COLUMN'
          | 'MOVE_ITEM'
          | 'PASTE_COLUMN'
          | 'REORDER_COLUMNS'
          | 'REORDER_BOARDS'
          | 'EDIT_ITEM'
          | 'INSERT_ITEM'
          | 'DELETE_ITEM'
          | 'UNGROUP_ITEM'
          | 'UPDATE_BOARD_SETTINGS';
      }
    >
  | UpdateSettingsAction;

// Outline and story map
export type OutlineAction =
  | { type: 'MOVE_OUTLINE'; request: OutlineMoveRequest; expectedBoards: Board[]; expectedSettings: DocumentSettings }
  | { type: 'DELETE_OUTLINE'; sources: OutlineEntry[]; expectedBoards: Board[]; expectedSettings: DocumentSettings }
  | {
      type: 'OUTLINE_KEYBOARD';
      request: OutlineKeyboardRequest;
      expectedBoards: Board[];
      expectedSettings: DocumentSettings;
    }
  | { type: 'APPLY_MAP_ACTIONS'; actions: MapAction[]; expectedBoards: Board[]; expectedSettings?: DocumentSettings }
  | { type: 'APPLY_MAP_DOCUMENT_ACTION'; action: DocumentEditAction; expectedBoards: Board[] }
  | { type: 'ADD_AI_PROMPT'; prompt: unknown; expectedDocumentHandle: DocumentHandle | null };

export type DocumentEditAction = BoardAction | ColumnAction | ItemAction | GroupAction | ArchiveAction | OutlineAction;
export type DocumentEditActionType = DocumentEditAction['type'];

/** What the window knows beside the document; every field is optional. */
export interface EditContext {
  /** Sorting compares due dates with this moment (default: now). */
  now?: Date;
  /** The document's path, for asset-folder rewrites and choice captions. */
  documentPath?: string;
  /** The document key of the open document (asset rewrite requests name it). */
  documentKey?: string;
  documentHandle?: DocumentHandle | null;
  /** Editing refused: read-only window or unresolved conflict. */
  readOnly?: boolean;
  fileConflict?: boolean;
}

/** Where the window's focus goes after an action. */
export interface EditFocus {
  boardIndex: number;
  columnIndex: number;
  itemIndex: number | null;
  /** The board becomes the active board (with the board panel shown). */
  activateBoard?: boolean;
}

export interface ApplyResult {
  document: BoardDocument;
  applied: boolean;
  /** Why nothing was applied, when there is a reason to tell. */
  reason?: string;
  focus?: EditFocus;
  /** False when the change is applied without an undo step. */
  recordUndo?: boolean;
  /** A board changed name: device-stored per-board values move with it. */
  renamedBoard?: { from: string; to: string };
}
