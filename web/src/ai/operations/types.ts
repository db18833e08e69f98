// What an AI request is about, what an operation does, and what a model's answer becomes.
import type { ChatMessage } from '../../bridge';
import type { Board, DocumentSettings } from '../../document';
import type { BuiltSource } from '../budget/snapshot';
import type { ContextKind, ScopeKind } from '../context/layout';
import type { ContextSource } from '../context/source';
import type { StoryContextIndex } from '../context/storyIndex';
import type { EditPlan } from '../editPlans/planTypes';

export type NarrativeIntent = 'organizeActs' | 'organizeSequences' | 'splitScenes' | 'splitBeats';

export interface AiScope {
  kind: ScopeKind;
  cardId: string | null;
  cardIds: string[];
  columnName?: string | null;
  columnId?: string | null;
  boardName?: string | null;
  instruction: string;
  sourceText?: string | null;
  narrativeIntent?: NarrativeIntent | null;
  selection?: string | null;
  contextText?: string | null;
  contextKind?: ContextKind | null;
}

/** One drafted card as the review shows it. */
export interface DraftCandidate {
  key: string;
  source: string;
  idCollision: string | null;
  errors: string[];
  warnings: { code: string; detail?: string }[];
  blocked: boolean;
}

export interface CardRewrite {
  cardId: string;
  replacement: string;
}

export type AiProposal =
  | { kind: 'answer'; text: string }
  | { kind: 'cards'; candidates: DraftCandidate[] }
  | { kind: 'text'; replacement: string }
  | { kind: 'texts'; rewrites: CardRewrite[] }
  | { kind: 'edits'; plan: EditPlan }
  | { kind: 'structural_diff' };

/** Where drafted cards go and what they are checked against. */
export interface CandidateDestination {
  boards: readonly Board[];
  boardId?: string | null;
  boardIndex?: number;
  columnId?: string | null;
  columnName?: string | null;
  /** Insert position in the column; the end when absent. */
  position?: number | null;
  groupId?: string | null;
  activeBoard?: number;
}

export interface ParseContext {
  scope: AiScope;
  settings: DocumentSettings;
  boards: readonly Board[];
  /** Drafts: the destination; rewrites: the card text as the request saw it. */
  destination?: CandidateDestination;
  cardText?: string | null;
}

export interface AiOperation {
  id: 'draft_cards' | 'rewrite' | 'ask' | 'edit_cards';
  resolveDefaults(scope: AiScope, index: StoryContextIndex, settings: DocumentSettings): ContextSource[];
  resolveOptional(scope: AiScope, index: StoryContextIndex, settings: DocumentSettings): ContextSource[];
  buildMessages(sources: readonly BuiltSource[], scope: AiScope, settings: DocumentSettings): ChatMessage[];
  parseResult(answer: string, context: ParseContext): AiProposal;
}
