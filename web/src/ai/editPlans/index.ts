// Edit plans: the edit_cards operation, reading and compiling plans, and what their review shows.
export type * from './planTypes';
export { MAX_PLAN_STEPS } from './planTypes';
export { editCardsOperation, editableIds, narrativeRules, workflowText } from './editCards';
export { parseEditPlan } from './parsePlan';
export { compileEditPlan, isPlanApplicable, type CompileInput } from './compileEditPlan';
