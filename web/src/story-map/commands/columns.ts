// Small board helpers the commands share.
import type { Board } from '../../document';
import { referenceColumnIndex } from '../../story/playBoard';

export { isGroupCard } from '../../document';

export function referenceColumnIndexSafe(board: Board): number {
  return referenceColumnIndex(board);
}
