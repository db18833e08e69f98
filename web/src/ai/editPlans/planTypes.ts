// An edit plan as read from the model's answer, and as compiled for review.
import type { Board } from '../../document';
import type { MapAction } from '../../editing';
import type { RoundTripMismatch } from '../apply/roundTrip';

export type Placement =
  | { kind: 'group'; ref: string }
  | { kind: 'after'; ref: string }
  | { kind: 'before'; ref: string }
  | { kind: 'column'; column: string; board: string | null; position: 'start' | 'end' };

export type PlanStep =
  | { op: 'insert'; key?: string; source: string; placement: Placement }
  | { op: 'duplicate'; key?: string; card: string; text?: string; placement?: Placement }
  | { op: 'edit'; card: string; text: string }
  | { op: 'move'; card: string; placement: Placement }
  | { op: 'delete'; card: string }
  | { op: 'cue'; card: string; type: string; text: string; afterText?: string; position: 'start' | 'end' }
  | { op: 'tk'; card: string; afterText: string; text: string }
  | { op: 'add_board'; key?: string; name: string; columns: string[] }
  | { op: 'add_column'; key?: string; board?: string; name: string; afterColumn?: string }
  | { op: 'add_group'; key?: string; title: string; placement: Placement }
  | { op: 'split'; card: string; at: string[] }
  | { op: 'heading'; card: string; beforeText?: string; level: number; title: string }
  | { op: 'tag'; card: string; add: string[]; remove: string[] };

export type PlanOp = PlanStep['op'];

export type PlanEntry = PlanStep | { op: 'unknown'; rawOp: string | null; error: string };

export interface EditPlan {
  summary: string;
  assumptions: string[];
  questions: string[];
  steps: PlanEntry[];
}

export interface PlanLocation {
  board: string;
  column: string;
  relation: string;
  anchor?: string;
}

export interface StepPreview {
  label: string;
  before?: string;
  after?: string;
  from?: PlanLocation;
  to?: PlanLocation;
  parts?: string[];
  heading?: { title: string; level: number; anchor: string | null };
  columns?: string[];
  added?: string[];
  removed?: string[];
  cardId?: string;
}

export type StepStatus = 'ok' | 'blocked' | 'excluded';

export interface CompiledStep {
  index: number;
  op: PlanEntry['op'];
  status: StepStatus;
  preview: StepPreview;
  error: string | null;
  errorValues: Record<string, unknown>;
}

export interface CompiledPlan {
  actions: MapAction[];
  boards: Board[];
  steps: CompiledStep[];
  createdIds: string[];
  issues: string[];
  error: string | null;
  persistence: RoundTripMismatch | null;
  /** The boards the plan was compiled from. */
  baseBoards: Board[];
}

export const MAX_PLAN_STEPS = 400;
