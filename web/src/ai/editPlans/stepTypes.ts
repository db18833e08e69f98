// What compiling one step answers before its actions are applied to the working copy.
import type { Card } from '../../document';
import type { MapAction } from '../../editing';
import type { StepPreview } from './planTypes';

export type KeyTarget = { kind: 'item'; id: string } | { kind: 'board'; id: string } | { kind: 'column'; id: string; boardId: string };

export interface StepResult {
  actions: MapAction[];
  preview: StepPreview;
  created?: string[];
  key?: KeyTarget;
  /** Cards an edit may change, with the fields it may change. */
  edited?: { id: string; fields: readonly (keyof Card)[] }[];
  /** Runs once the step is kept. */
  commit?: () => void;
}

export const TEXT_FIELDS: readonly (keyof Card)[] = ['text', 'lineComments'];
