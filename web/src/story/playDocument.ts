// The play document: the one record play mode runs, the story exports write and the
// story map and graph draw. Optional fields are left out rather than null.
import type { StoryCueDefinition, StoryCuePreferences } from '../document/storyCues';
import type { PlayEngine } from '../document/playModeSettings';
import type { StoryValue } from './expressions';
import type { Directive, Glue, Guard, Loop, Mutation } from './playTags';
import type { PositionRecord } from './positions';
import type { NormalizationWarning, StoryNode } from './storyNodes';

export const PLAY_SCHEMA_VERSION = '0.2.0';
export const APP_VERSION = '0.1.1';

export type Severity = 'error' | 'warning' | 'info';

export interface StoryWarning {
  code: string;
  severity: Severity;
  message: string;
  nodeId?: string;
  cardId?: string;
  columnName?: string;
}

export type ContentBlock =
  | { type: 'say'; character: string; text: string }
  | { type: 'narration'; text: string }
  | { type: 'image'; filename: string; width: number | null; height: number | null; boardName?: string; documentPath?: string }
  | { type: 'code'; lang: 'renpy' | 'python' | 'ink'; code: string };

export interface InlineCommentRecord {
  kind: 'line' | 'block';
  text: string;
  start: number;
  end: number;
  line: number;
  closed: boolean;
  beforeContentIndex: number;
}

/** A story-cue marker or a heading lifted out of a card's text; offsets are in the card text. */
export interface StoryAnnotation {
  kind: 'cue' | 'open' | 'close' | 'heading';
  type: string;
  text: string;
  raw: string;
  start: number;
  end: number;
  bodyStart: number;
  inline?: true;
  level?: number;
  groupKey?: string;
  beforeContentIndex: number;
  inlineOffset?: number;
}

export interface PlayChoice {
  id?: string;
  text: string;
  target: string;
  kind: 'menu' | 'continue';
  source: 'explicit' | 'label' | 'first-line' | 'id';
}

export interface NodeSource {
  columnName: string;
  cardId: string;
  cardIndex: number;
  boardName?: string;
  boardId?: string;
  documentPath?: string;
}

export interface PlayNode {
  storyStart?: true;
  id: string;
  type: string;
  route: string;
  label?: string;
  terminal: boolean;
  layer: 'story';
  directives: Directive[];
  content: ContentBlock[];
  headingOutline?: { enabled: true; showInPlay: boolean; exportMode: 'keep' | 'omit' };
  storyAnnotations?: StoryAnnotation[];
  inlineComments?: InlineCommentRecord[];
  comment?: string;
  lineComments?: Record<number, string>;
  choices: PlayChoice[];
  mutations: Mutation[];
  guard?: Guard;
  renpyGuard?: string;
  renpyLabel?: string;
  renpyParameters?: string;
  glue?: Glue;
  loop?: Loop;
  incoming: string[];
  outgoing: string[];
  source: NodeSource;
}

interface Stamp {
  sourceCardId: string;
  boardName?: string;
  documentPath?: string;
}
export type BackgroundAsset = { id: string; file: string; source: 'declared' | 'inferred' } & Stamp;
export type SpriteAsset = { id: string; character: string; expression: string; file: string; source: 'declared' | 'inferred' } & Stamp;
export type AudioAsset = { id: string; file: string; channel: string; source: 'declared'; sourceNodeId: string } & Stamp;

export interface PlayDocument {
  schemaVersion: string;
  generator: { name: string; feature: string; appVersion: string };
  story: { title: string; mode: 'story'; entryNodeId: string | null };
  settings: {
    directiveNamespace: string;
    engine: PlayEngine | null;
    storyCues: Record<string, StoryCueDefinition>;
    storyCuePreferences: StoryCuePreferences;
  };
  routes: Record<string, { id: string; label: string }>;
  variables: Record<string, { name: string; init: StoryValue }>;
  characters: Record<string, { id: string; displayName: string; renpyAlias?: string; sourceCardId: string }>;
  transforms: Record<string, { name: string; spec: PositionRecord | null; raw: string; sourceCardId: string }>;
  gui: Record<string, number>;
  assets: {
    backgrounds: Record<string, BackgroundAsset>;
    sprites: Record<string, Record<string, SpriteAsset>>;
    audio: Record<string, AudioAsset>;
  };
  nodes: PlayNode[];
  renpyTopLevel: { lang: 'renpy' | 'python'; code: string; cardId: string; boardId?: string; documentPath?: string }[];
  inkTopLevel: { code: string; cardId: string; boardId?: string; documentPath?: string }[];
  warnings: StoryWarning[];
  renpyFiles?: { mainPath: string; byBoardId: Record<string, string> };
}

export interface StoryEdge {
  id: string;
  source: string;
  target: string;
  outcomeId?: string;
  label: string;
  kind: 'choice' | 'merge' | 'from' | 'loop';
  removable: boolean;
  automaticLabel?: string;
  customCaption?: string;
}

export type HealthSource = 'story-graph' | 'play-mode' | 'branch-validator';

export interface HealthIssue {
  code: string;
  severity: Severity;
  message: string;
  nodeId?: string;
  cardId?: string;
  route?: string;
  columnName?: string;
  source: HealthSource;
}

export interface StoryHealthReport {
  issues: HealthIssue[];
  counts: { error: number; warning: number; info: number };
  hasErrors: boolean;
  hasWarnings: boolean;
}

export interface NarrativeAnalysis {
  doc: PlayDocument;
  graph: { nodes: StoryNode[]; warnings: NormalizationWarning[] };
  edges: StoryEdge[];
  health: StoryHealthReport;
}

export function emptyHealthReport(): StoryHealthReport {
  return { issues: [], counts: { error: 0, warning: 0, info: 0 }, hasErrors: false, hasWarnings: false };
}
