// Small documents for the editing tests, written as the Markdown a writer would type.
import { parseBoardDocument, serializeBoardDocument, type Board, type BoardDocument, type Card } from '../document';
import { applyDocumentAction } from './applyDocumentAction';
import type { ApplyResult, DocumentEditAction, EditContext } from './actions';

export function documentFrom(markdown: string): BoardDocument {
  return parseBoardDocument(markdown);
}

/** Applies actions one after another; throws when one is not applied, to keep tests honest. */
export function applyAll(document: BoardDocument, actions: DocumentEditAction[], context: EditContext = {}): BoardDocument {
  return actions.reduce((doc, action) => {
    const result = applyDocumentAction(doc, action, context);
    if (!result.applied) throw new Error(`${action.type} was not applied: ${result.reason ?? 'no change'}`);
    return result.document;
  }, document);
}

export function apply(document: BoardDocument, action: DocumentEditAction, context: EditContext = {}): ApplyResult {
  return applyDocumentAction(document, action, context);
}

/** The texts of a column's cards, members marked with a leading `>`. */
export function texts(board: Board | undefined, columnIndex: number): string[] {
  return (board?.columns[columnIndex]?.items ?? []).map((c: Card) => (c.groupId ? `>${c.text}` : c.text));
}

export function columnNames(board: Board | undefined): string[] {
  return (board?.columns ?? []).map((c) => (c.isArchive ? `[${c.name}]` : c.name));
}

/** The document as the file would hold it, for checks that it reads back the same. */
export function asFile(document: BoardDocument): string {
  return serializeBoardDocument(document.boards, document.settings, document.fileOpen);
}
