// Compiling a plan against a fixture document, every card cited and editable unless a test says otherwise.
import type { DocumentWindowState } from '../../document-state/state';
import { allCards, counter } from '../testing/documents';
import { compileEditPlan } from './compileEditPlan';
import { parseEditPlan } from './parsePlan';
import type { CompiledPlan } from './planTypes';

export interface PlanOptions {
  editable?: readonly string[];
  referenced?: readonly string[];
  full?: readonly string[];
  excluded?: readonly number[];
  requestBoardIndex?: number;
}

export function compileFor(state: DocumentWindowState, steps: unknown[], options: PlanOptions = {}): CompiledPlan {
  const ids = allCards(state.boards).map((c) => c.id);
  return compileEditPlan({
    state,
    plan: parseEditPlan(JSON.stringify({ summary: 's', steps })),
    settings: state.settings,
    referencedIds: new Set(options.referenced ?? ids),
    fullTextIds: new Set(options.full ?? ids),
    editableIds: new Set(options.editable ?? ids),
    requestBoardIndex: options.requestBoardIndex ?? 0,
    excluded: new Set(options.excluded ?? []),
    newId: counter('plan'),
  });
}
