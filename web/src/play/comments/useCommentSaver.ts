// Saving one target's comment draft: skipped when nothing changed or when it repeats the save
// still in flight; a failure forgets the save so the same text may be sent again.
import { useCallback, useRef } from 'react';
import type { CommentUpdateRequest, PlayRequestAnswer } from './commentUpdate';
import { normaliseComment } from './commentValues';

export interface CommentTarget {
  cardId: string;
  documentPath: string;
  lineIndex: number | null;
  canEdit: boolean;
}

export const targetKey = (t: Pick<CommentTarget, 'cardId' | 'documentPath' | 'lineIndex'>) =>
  `${t.documentPath}\0${t.cardId}\0${t.lineIndex === null ? 'beat' : t.lineIndex}`;

export type SaveOutcome = { sent: false } | { sent: true; value: string | null; answer: PlayRequestAnswer };

let requests = 0;

export function useCommentSaver(send: (request: CommentUpdateRequest) => Promise<PlayRequestAnswer>) {
  const inFlight = useRef<string | null>(null);
  const sendRef = useRef(send);
  sendRef.current = send;

  const save = useCallback(async (target: CommentTarget, draft: string | null, saved: string | null): Promise<SaveOutcome> => {
    const value = normaliseComment(draft);
    if (!target.canEdit || value === saved) return { sent: false };
    const key = `${targetKey(target)}\0${value ?? ''}`;
    if (inFlight.current === key) return { sent: false };
    inFlight.current = key;
    requests += 1;
    let answer: PlayRequestAnswer;
    const requestId = `comment-${Date.now().toString(36)}-${requests}`;
    try {
      answer = await sendRef.current({ requestId, cardId: target.cardId, documentPath: target.documentPath, lineIndex: target.lineIndex, comment: value });
    } catch (error) {
      answer = { requestId, ok: false, message: error instanceof Error ? error.message : undefined };
    }
    if (inFlight.current === key) inFlight.current = null;
    return { sent: true, value, answer };
  }, []);

  /** An outside change was adopted: whatever was sent before says nothing about it. */
  const forget = useCallback(() => {
    inFlight.current = null;
  }, []);

  return { save, forget };
}
