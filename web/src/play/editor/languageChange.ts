// The document window's side of a story language chosen in the play editor: the translation file
// is read, and the language switched only when nothing changed while it was read.
import { handlePath } from '../../document-handle/handles';
import type { DocumentWindowState } from '../../document-state/state';
import type { DocumentStateAction } from '../../document-state/actions';
import type { PlayRequestAnswer } from '../comments/commentUpdate';
import { playEditorError, type PlayEditorError, type StoryTranslationFiles } from './cardUpdate';

type WindowState = Pick<DocumentWindowState, 'documentHandle' | 'boards' | 'settings' | 'storyTranslation'>;

export interface LanguageChangeContext {
  current(): WindowState;
  files: Pick<StoryTranslationFiles, 'folder' | 'read'>;
  /** Applies the switch to the window. */
  dispatch(action: DocumentStateAction): void;
  /** The play payload of the window as it stands after the switch. */
  buildPayload(): Promise<unknown> | unknown;
}

export type LanguageChangeAnswer = PlayRequestAnswer & { payload?: unknown };

export async function handleLanguageChange(request: unknown, ctx: LanguageChangeContext): Promise<LanguageChangeAnswer> {
  const r = (request && typeof request === 'object' ? request : {}) as { requestId?: unknown; documentPath?: unknown; language?: unknown };
  const requestId = typeof r.requestId === 'string' ? r.requestId : '';
  const refuse = (code: PlayEditorError): LanguageChangeAnswer => ({ requestId, ok: false, message: playEditorError(code) });
  const finish = async (previous: WindowState['storyTranslation']): Promise<LanguageChangeAnswer> => {
    try {
      return { requestId, ok: true, payload: await ctx.buildPayload() };
    } catch {
      // The editor stays on the language it had; so does the window.
      ctx.dispatch({ type: 'SET_STORY_TRANSLATION_DOC', doc: previous.doc });
      ctx.dispatch({ type: 'SET_STORY_LANGUAGE', language: previous.language });
      return refuse('translationUnavailable');
    }
  };
  try {
    const before = ctx.current();
    if (r.documentPath !== handlePath(before.documentHandle)) return refuse('included');
    if (r.language === null) {
      ctx.dispatch({ type: 'SET_STORY_TRANSLATION_DOC', doc: null });
      ctx.dispatch({ type: 'SET_STORY_LANGUAGE', language: null });
      return await finish(before.storyTranslation);
    }
    const language = r.language;
    if (typeof language !== 'string' || !before.settings.documentTranslation.targetLanguages.includes(language)) return refuse('translationUnavailable');
    if (ctx.files.folder(r.documentPath as string) === null) return refuse('translationUnavailable');
    const file = await ctx.files.read(r.documentPath as string, language);
    const doc = file?.doc && typeof file.doc === 'object' ? (file.doc as Record<string, unknown>) : null;
    if (!doc || doc.targetLanguage !== language) return refuse('translationUnavailable');
    const after = ctx.current();
    if (after.boards !== before.boards || after.settings !== before.settings || after.storyTranslation !== before.storyTranslation) {
      return refuse('conflict');
    }
    ctx.dispatch({ type: 'SET_STORY_TRANSLATION_DOC', doc });
    ctx.dispatch({ type: 'SET_STORY_LANGUAGE', language });
    return await finish(before.storyTranslation);
  } catch {
    return refuse('translationUnavailable');
  }
}
