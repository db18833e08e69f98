// The actions of the window's document state. Editing actions come from the editing module and
// are passed through to it.
import type { DocumentHandle, FileRevision } from '../bridge';
import type { Board, CompanionWindowGeometry, DocumentSettings } from '../document';
import type { DocumentEditAction } from '../editing';

/** The change an open card editor commits: its edited text, or its removal when emptied. */
export type DraftCommit = Extract<DocumentEditAction, { type: 'EDIT_ITEM' | 'DELETE_ITEM' }>;
import type { ActiveSession, FileConflictKind } from './state';
import type { ReadWindowPayload } from './hydrateReadWindow';
import { VIEW_PREFERENCE_ACTION_TYPES, type ViewPreferenceAction } from './viewPreferenceActions';

/** The save a `MARK_SAVED` records: what was sent and against which revision. */
export interface SaveSource {
  handle: DocumentHandle;
  revision: FileRevision | null;
  content: string;
}

export type DocumentStateAction =
  | {
      type: 'LOAD_FILE';
      handle: DocumentHandle;
      revision: FileRevision;
      boards: Board[];
      settings: DocumentSettings;
      hasWelcomeScreenSettings: boolean;
      readOnly?: boolean;
      fileOpen?: boolean;
      /** The file's unreadable front-matter block, kept as it stands (none when absent). */
      keptFrontMatter?: string | null;
      /** Sorting compares due dates with this moment (default: now). */
      now?: Date;
      /** The boards were cleaned already (by the read worker). */
      boardsNormalized?: boolean;
    }
  | { type: 'RETURN_HOME' }
  | { type: 'MARK_SAVED'; revision: FileRevision; source?: SaveSource }
  | { type: 'SET_FILE_CONFLICT'; kind: FileConflictKind | null }
  | { type: 'SET_FILE_OPEN'; fileOpen: boolean }
  /**
   * A card editor that was open when the file changed on disk keeps what was typed: its commit
   * reaches the window's version even in a conflict (nothing is saved until the conflict is
   * resolved, and every resolution carries the window's version or replaces it on request).
   */
  | { type: 'KEEP_DRAFT'; edit: DraftCommit }
  | { type: 'UNDO' }
  | { type: 'REDO' }
  | { type: 'UPDATE_SETTINGS'; settings: Partial<DocumentSettings> }
  | { type: 'UPDATE_COMPANION_GEOMETRY'; geometry: CompanionWindowGeometry }
  | { type: 'SET_ACTIVE_SESSION'; session: ActiveSession | null }
  | { type: 'SET_ACTIVE_SESSION_DIRTY'; dirty: boolean }
  | { type: 'SET_ACTIVE_BOARD'; index: number; now?: Date }
  | { type: 'SET_ACTIVE_PANEL'; panel: 'main' | 'boards' }
  | { type: 'SET_FOCUSED_BOARD'; index: number }
  | { type: 'SET_FOCUS'; boardIndex?: number; columnIndex: number; itemIndex: number | null }
  | { type: 'TOGGLE_BOARD_PANEL' }
  | { type: 'SET_BOARD_PANEL_WIDTH'; width: number }
  | { type: 'SET_FILTER'; filter: string }
  | { type: 'SET_FILTER_MODE'; mode: 'tags' | 'text' }
  | { type: 'TOGGLE_BOARD_CARD_COLLAPSE'; boardId: string }
  | { type: 'TOGGLE_COLUMN_CARD_COLLAPSE'; columnId: string }
  | { type: 'SET_PEEK_MODIFIER'; pressed: boolean }
  | { type: 'SET_STORY_LANGUAGE'; language: string | null }
  | { type: 'SET_STORY_TRANSLATION_DOC'; doc: unknown }
  | ViewPreferenceAction
  | { type: 'HYDRATE_READ_WINDOW'; payload: ReadWindowPayload };

export type DocumentWindowAction = DocumentStateAction | DocumentEditAction;

const STATE_ACTION_TYPES: ReadonlySet<string> = new Set<DocumentStateAction['type']>([
  'LOAD_FILE',
  'RETURN_HOME',
  'MARK_SAVED',
  'SET_FILE_CONFLICT',
  'SET_FILE_OPEN',
  'KEEP_DRAFT',
  'UNDO',
  'REDO',
  'UPDATE_SETTINGS',
  'UPDATE_COMPANION_GEOMETRY',
  'SET_ACTIVE_SESSION',
  'SET_ACTIVE_SESSION_DIRTY',
  'SET_ACTIVE_BOARD',
  'SET_ACTIVE_PANEL',
  'SET_FOCUSED_BOARD',
  'SET_FOCUS',
  'TOGGLE_BOARD_PANEL',
  'SET_BOARD_PANEL_WIDTH',
  'SET_FILTER',
  'SET_FILTER_MODE',
  'TOGGLE_BOARD_CARD_COLLAPSE',
  'TOGGLE_COLUMN_CARD_COLLAPSE',
  'SET_PEEK_MODIFIER',
  'SET_STORY_LANGUAGE',
  'SET_STORY_TRANSLATION_DOC',
  'HYDRATE_READ_WINDOW',
]);

export function isDocumentStateAction(action: { type: string }): action is DocumentStateAction {
  return STATE_ACTION_TYPES.has(action.type) || VIEW_PREFERENCE_ACTION_TYPES.has(action.type);
}
