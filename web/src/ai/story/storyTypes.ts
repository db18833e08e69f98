// What a story request asks of the model and what its answer becomes.
import type { MapAction } from '../../editing';
import type { StoryHealthReport } from '../../story/playDocument';

export type StoryIntent = 'continue' | 'bridge' | 'branch' | 'repair';
export const STORY_INTENTS: readonly StoryIntent[] = ['continue', 'bridge', 'branch', 'repair'];

export interface StoryTask {
  intent: StoryIntent;
  anchorId: string;
  targetId?: string | null;
  cardIds: string[];
  /** Where new scenes go: the selected container, else the anchor. */
  parentId: string;
}

export type SceneType = 'scene' | 'choice' | 'ending';

export interface ProposedScene {
  key: string;
  text: string;
  type: SceneType;
}

export interface ProposedConnection {
  from: string;
  to: string;
  label?: string;
}

export interface RepairEdit {
  cardId: string;
  remove: string[];
  add: string[];
  rationale: string;
}

export type StoryProposal =
  | { kind: 'creation'; scenes: ProposedScene[]; connections: ProposedConnection[] }
  | { kind: 'repair'; edits: RepairEdit[] };

export interface CardSourceChange {
  cardId: string;
  before: string;
  after: string;
}

export interface ConnectionLine {
  from: string;
  to: string;
  label: string;
}

export interface StoryChange<S = unknown> {
  state: S;
  actions: MapAction[];
  createdIds: string[];
  affectedIds: string[];
  selectedId: string | null;
  createdColumns: { id: string; name: string; boardName: string }[];
  changes: CardSourceChange[];
  convertedToChoices: string[];
  changedConnections: { from: string; to: string; beforeLabel: string; afterLabel: string }[];
  connections: ConnectionLine[];
  removedConnections: ConnectionLine[];
  beforeHealth: StoryHealthReport;
  afterHealth: StoryHealthReport;
  pending: string[];
}
