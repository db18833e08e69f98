// The operation that serves each workspace mode.
import { editCardsOperation } from '../editPlans/editCards';
import { askOperation } from './ask';
import { draftCardsOperation } from './draftCards';
import { rewriteOperation } from './rewrite';
import type { AiOperation } from './types';

export function operationForMode(mode: string): AiOperation {
  switch (mode) {
    case 'cards':
      return draftCardsOperation;
    case 'rewrite':
      return rewriteOperation;
    case 'edit':
      return editCardsOperation;
    case 'answer':
      return askOperation;
    default:
      throw new Error(`Unknown AI output mode: ${JSON.stringify(mode)}`);
  }
}
