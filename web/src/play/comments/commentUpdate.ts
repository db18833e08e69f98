// The document window's side of a comment sent from play mode: checked against the document as it
// stands now, then applied as an ordinary card edit.
import { handlePath } from '../../document-handle/handles';
import type { DocumentWindowState } from '../../document-state/state';
import type { DocumentEditAction } from '../../editing/actions';
import { findCard } from '../../editing/draft';
import { translate } from '../../i18n';

export interface CommentUpdateRequest {
  requestId: string;
  cardId: string;
  documentPath: string;
  /** Null for the beat's own comment. */
  lineIndex: number | null;
  /** Null removes the comment. */
  comment: string | null;
}

export interface PlayRequestAnswer {
  requestId: string;
  ok: boolean;
  message?: string;
}

type CommentError = 'invalid' | 'readOnly' | 'included' | 'missing';
const text = (code: CommentError) => translate(`playMode.comments.errors.${code}`);

const isWholeIndex = (value: unknown): value is number => typeof value === 'number' && Number.isInteger(value) && value >= 0;
const isText = (value: unknown): value is string => typeof value === 'string' && value !== '';

export function handleCommentUpdate(
  state: Pick<DocumentWindowState, 'readOnly' | 'documentReadOnly' | 'documentHandle' | 'boards'>,
  request: unknown,
): { answer: PlayRequestAnswer; action: DocumentEditAction | null } {
  const r = (request && typeof request === 'object' ? request : {}) as Partial<Record<keyof CommentUpdateRequest, unknown>>;
  const requestId = typeof r.requestId === 'string' ? r.requestId : '';
  const refuse = (message: string) => ({ answer: { requestId, ok: false, message }, action: null });
  const lineIndex = r.lineIndex ?? null;
  if (!isText(r.requestId) || !isText(r.cardId) || (lineIndex !== null && !isWholeIndex(lineIndex))) {
    return refuse(text('invalid'));
  }
  if (r.comment !== undefined && r.comment !== null && typeof r.comment !== 'string') return refuse(text('invalid'));
  if (state.readOnly || state.documentReadOnly) return refuse(text('readOnly'));
  if (r.documentPath !== handlePath(state.documentHandle)) return refuse(text('included'));
  if (!findCard(state.boards, r.cardId)) return refuse(text('missing'));
  return {
    answer: { requestId, ok: true },
    action: { type: 'SET_ITEM_COMMENT', cardId: r.cardId, lineIndex, comment: typeof r.comment === 'string' ? r.comment.trim() : '' },
  };
}
