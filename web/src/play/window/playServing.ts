// The document window's answers to play mode's requests, applied as ordinary edits.
import { dispatchBoard } from '../../board/boardDispatch';
import type { DocumentSession } from '../../document-state';
import { handleCommentUpdate, type PlayRequestAnswer } from '../comments/commentUpdate';
import { handleSourceUpdate, handleTranslationUpdate, type StoryTranslationFiles } from '../editor/cardUpdate';
import { handleLanguageChange } from '../editor/languageChange';

// Translation files are not readable from this build: a story language reads as unavailable.
const NO_TRANSLATION_FILES: StoryTranslationFiles = {
  folder: () => null,
  read: async () => null,
  writeIfUnmodified: async () => {
    throw new Error('unavailable');
  },
};

export function serveCommentRequest(session: DocumentSession, request: unknown): PlayRequestAnswer {
  const { answer, action } = handleCommentUpdate(session.getState(), request);
  if (action) dispatchBoard(session, action);
  return answer;
}

export async function serveCardRequest(session: DocumentSession, request: unknown): Promise<PlayRequestAnswer> {
  const language = request && typeof request === 'object' ? (request as { language?: unknown }).language : undefined;
  if (language === null || language === undefined) {
    const { answer, action } = handleSourceUpdate(session.getState(), request);
    if (action) dispatchBoard(session, action);
    return answer;
  }
  return handleTranslationUpdate(request, { current: () => session.getState(), files: NO_TRANSLATION_FILES });
}

export async function serveLanguageRequest(session: DocumentSession, request: unknown, buildPayload: () => Promise<unknown>): Promise<PlayRequestAnswer & { sync?: unknown }> {
  const { payload, ...answer } = await handleLanguageChange(request, {
    current: () => session.getState(),
    files: NO_TRANSLATION_FILES,
    dispatch: (action) => session.dispatch(action),
    buildPayload,
  });
  return payload !== undefined ? { ...answer, sync: payload } : answer;
}
