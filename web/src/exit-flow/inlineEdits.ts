// Whether an inline editor holds an unfinished draft: a card editor, or any field marked as one.
import { FILE_DRAFT_EDITOR_ATTRIBUTE } from '../shortcuts';
import { isCardEditorOpen } from '../workspace-commands';

export function isInlineEditOpen(): boolean {
  if (isCardEditorOpen()) return true;
  return typeof document !== 'undefined' && document.querySelector(`[${FILE_DRAFT_EDITOR_ATTRIBUTE}]`) !== null;
}
