// "Create / update translation JSON": for every target language, the newest translation file
// beside the document brought up to date with the cards and written as the next version.
import type { Board } from '../document';
import { isCardLinkId, linkIdForCard } from '../document/anchors';
import type { DocumentWindowState } from '../document-state';
import { handlePath } from '../document-handle/handles';
import { exportBoards, exportFailureMessage } from '../export/documentExports';
import { exportBaseName } from '../export/pdfExportFlow';
import { translate } from '../i18n';
import {
  exportStoryTranslation,
  readLatestStoryTranslation,
  writeStoryTranslationVersion,
  type FolderAccess,
} from '../read-window/translationFiles';
import { documentFolderAccess } from '../read-window/useStoryTranslationLoader';
import { analyzeNarrative } from '../story/narrative';
import type { PlayDocument } from '../story/playDocument';
import { buildTranslationDocument, type TranslationSources } from '../story/translationDocument';

type State = Pick<DocumentWindowState, 'documentHandle' | 'boards' | 'activeBoard' | 'settings'>;

const tr = (key: string, values?: Record<string, unknown>) => translate(`settings.translation.${key}`, values);
function cardsOf(boards: readonly Board[]) {
  return boards.flatMap((b) => b.columns.flatMap((c) => c.items)).filter((card) => card.linkId !== undefined && isCardLinkId(card.linkId));
}

/** Card texts, their menu captions, character names and string variables, by translation key. */
export function translationSources(boards: readonly Board[], play: PlayDocument | null): TranslationSources {
  const linked = cardsOf(boards);
  const linkOf = new Map(linked.map((card) => [card.id, linkIdForCard(card)]));
  const choices = new Map<string, Map<string, string>>();
  for (const node of play?.nodes ?? []) {
    const linkId = linkOf.get(node.source.cardId);
    if (!linkId) continue;
    for (const choice of node.choices) {
      if (choice.kind !== 'menu' || choice.text.trim() === '') continue;
      const byId = choices.get(linkId) ?? new Map<string, string>();
      byId.set(choice.id !== undefined ? choice.id : `target:${choice.target}`, choice.text);
      choices.set(linkId, byId);
    }
  }
  return {
    cards: new Map(linked.map((card) => [linkIdForCard(card), { text: card.text, choices: choices.get(linkIdForCard(card)) ?? new Map() }])),
    characters: new Map(Object.values(play?.characters ?? {}).map((c) => [c.id, { name: c.displayName, aliases: c.renpyAlias ? [c.renpyAlias] : [] }])),
    variables: new Map(
      Object.values(play?.variables ?? {}).flatMap((v) => (typeof v.init === 'string' ? [[v.name, v.init] as [string, string]] : [])),
    ),
  };
}

function playDocumentOf(boards: readonly Board[], state: State): PlayDocument | null {
  try {
    const s = state.settings;
    return analyzeNarrative(boards, state.activeBoard, { playMode: s.playMode, cardSyntax: s.cardSyntax, storyCues: s.storyCues, storyCuePreferences: s.storyCuePreferences }).doc;
  } catch (error) {
    // The cards are still worth writing without names and captions.
    console.error('Could not compile the story for its translation files', error);
    return null;
  }
}

export interface TranslationJsonDeps {
  readBoards?: Parameters<typeof exportBoards>[1];
  access?: FolderAccess;
  now?: () => Date;
}

/** Runs the action and answers the message to show. */
export async function writeTranslationFiles(state: State, deps: TranslationJsonDeps = {}): Promise<string> {
  const translation = state.settings.documentTranslation;
  if (translation.targetLanguages.length === 0) return tr('needTarget');
  let boards: readonly Board[];
  try {
    boards = await exportBoards(state, deps.readBoards);
  } catch (error) {
    const message = exportFailureMessage(error, 'json');
    return message === translate('export.actions.jsonFailed') ? tr('writeFailed') : message;
  }
  if (cardsOf(boards).length === 0) return tr('noLinkedCards');
  const sources = translationSources(boards, playDocumentOf(boards, state));
  const documentPath = handlePath(state.documentHandle);
  const base = exportBaseName(documentPath || null);
  const slash = documentPath.lastIndexOf('/');
  const folder = slash > 0 ? documentPath.slice(0, slash) : null;
  const access = deps.access ?? documentFolderAccess(state.documentHandle);
  const now = (deps.now?.() ?? new Date()).toISOString();
  const written: string[] = [];
  try {
    for (const language of translation.targetLanguages) {
      const latest = folder ? await readLatestStoryTranslation(access, folder, base, language) : null;
      const doc = buildTranslationDocument(latest?.doc ?? null, { documentTitle: base, sourceLanguage: translation.sourceLanguage, targetLanguage: language, now }, sources);
      const result = folder ? await writeStoryTranslationVersion(access, folder, base, language, doc) : await exportStoryTranslation(access, base, language, doc);
      if (result) written.push(result.fileName);
    }
  } catch (error) {
    console.error('Failed to write translation files', error);
    return tr('writeFailed');
  }
  return written.length > 0 ? tr('wrote', { files: written.join(', ') }) : tr('noneWritten');
}
