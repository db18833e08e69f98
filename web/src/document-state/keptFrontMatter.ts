// The window's document as the file's text, with the front-matter block the reader could not
// read kept in it, and the one way that block is let go: the writer changing a setting.
import { serializeBoardDocument, type FrontMatterProblem } from '../document';
import { translate } from '../i18n';
import { isDocumentStateAction, type DocumentWindowAction } from './actions';
import type { DocumentWindowState } from './state';

/** The text a save writes: the model, behind the kept block when the window holds one. */
export function documentText(state: DocumentWindowState, fileOpen: boolean = state.fileOpen): string {
  return serializeBoardDocument(state.boards, state.settings, fileOpen, state.keptFrontMatter);
}

// Actions by which the writer sets a document or board setting on purpose. A setting changed
// by the program itself (a companion window moved, roles followed after a rename) keeps the block.
const SETTING_ACTIONS: ReadonlySet<string> = new Set<DocumentWindowAction['type']>([
  'UPDATE_SETTINGS',
  'UPDATE_BOARD_SETTINGS',
  'UPDATE_BOARD_THEME',
  'SET_BOARD_COLUMN_WIDTH_DEFAULT',
  'SET_COLUMN_WIDTH_OVERRIDE',
  'SET_COLUMN_CUSTOM_WIDTH',
]);

/** The next state, without the kept block once the writer has set a setting of their own. */
export function afterSettingsChange(
  prev: DocumentWindowState,
  next: DocumentWindowState,
  action: DocumentWindowAction,
): DocumentWindowState {
  if (next === prev || next.keptFrontMatter === null) return next;
  const setByWriter =
    SETTING_ACTIONS.has(action.type) || (!isDocumentStateAction(action) && next.settings !== prev.settings);
  return setByWriter ? { ...next, keptFrontMatter: null } : next;
}

const PROBLEM_KEYS: Record<FrontMatterProblem, string> = {
  notYaml: 'app.toasts.frontMatterReason.notYaml',
  aliasLimit: 'app.toasts.frontMatterReason.aliasLimit',
  unterminated: 'app.toasts.frontMatterReason.unterminated',
};

/** What the writer is told on opening a file whose front matter could not be read. */
export function keptFrontMatterNotice(problem: FrontMatterProblem): string {
  return translate('app.toasts.frontMatterKept', { reason: translate(PROBLEM_KEYS[problem]) });
}
