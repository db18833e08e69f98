// The records of the story command engine: what a command asks and what it answers.
import type { DocumentHandle } from '../../bridge';
import type { Board, DocumentSettings } from '../../document';
import type { MapAction } from '../../editing';
import type { StoryEdge } from '../../story';

/** The part of the window's document state the engine reads; it never changes it. */
export interface StoryEngineState {
  boards: Board[];
  activeBoard: number;
  focusedColumnIndex: number;
  settings: DocumentSettings;
  readOnly: boolean;
  fileConflict: unknown;
  documentHandle: DocumentHandle | null;
  undoStack: Board[][];
}

export type StoryReducer<S extends StoryEngineState = StoryEngineState> = (state: S, action: MapAction) => S;

export type Destination = { id: string } | { text: string; parentId?: string; cardType?: string };

export type StoryCommand =
  | { type: 'batch'; commands: StoryCommand[] }
  | { type: 'addScene'; text: string; parentId?: string; afterId?: string; cardType?: string }
  | { type: 'pattern'; parentId?: string }
  | { type: 'connect'; id: string; targetId: string }
  | { type: 'disconnect'; id: string; targetId: string }
  | { type: 'createConnected'; sourceId: string; text: string; cardType?: string; edge?: StoryEdge }
  | { type: 'editConnection'; edge: StoryEdge; sourceId?: string; destination?: Destination }
  | { type: 'swapChoiceOutcomes'; edge: StoryEdge; other: StoryEdge }
  | { type: 'setEdgeCaption'; edge: StoryEdge; text: string }
  | { type: 'addOutcome'; id: string; text: string; destination: Destination }
  | { type: 'updateOutcome'; id: string; key: string; text?: string; destination?: Destination; targetId?: string }
  | { type: 'removeOutcome'; id: string; key: string }
  | { type: 'connectSequence'; ids: string[] }
  | { type: 'rejoin'; ids: string[]; destination: Destination }
  | { type: 'setType'; id: string; value: string }
  | { type: 'setStart'; id: string; value: boolean }
  | { type: 'setPlay'; ids: string[]; value: boolean }
  | { type: 'setRoute'; ids: string[]; value: string }
  | { type: 'setTag'; ids: string[]; tag?: string; field: string; key?: string }
  | { type: 'setGraphMetadata'; id: string; patch: Partial<Record<'type' | 'id' | 'route' | 'merge' | 'cherryPick' | 'label' | 'layer', string>> & { from?: string[] }; expectedTags?: string[] }
  | { type: 'setGraphOverride'; id: string; field: 'branch' | 'route' | 'rejoin'; value: string; outcomeKey?: string }
  | { type: 'setCherryPick'; id: string; sourceId?: string; layout: 'auto' | 'manual' }
  | { type: 'declare'; text: string; tags: string[]; boardId?: string }
  | { type: 'updateDefinition'; id: string; previousTag: string; tag: string }
  | { type: 'addLibraryAudio'; file: string; boardId?: string };

export interface StoryCommandWarning {
  message: string;
  details?: string[];
  cards?: { id: string; label: string }[];
  hint?: string;
}

export interface StoryCommandResult<S extends StoryEngineState = StoryEngineState> {
  state: S;
  actions: MapAction[];
  createdIds: string[];
  affectedIds: string[];
  warnings: StoryCommandWarning[];
  selectedId?: string;
}
