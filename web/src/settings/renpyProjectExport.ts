// "Export Ren'Py project (all languages)": the source story and one translated story per target
// language made into a translated Ren'Py project, put into the document's Ren'Py destination by
// the Ren'Py export action the caller hands in.
import type { Board } from '../document';
import type { DocumentWindowState } from '../document-state';
import { handlePath } from '../document-handle/handles';
import { exportBoards, exportFailureMessage } from '../export/documentExports';
import { exportBaseName } from '../export/pdfExportFlow';
import { translate } from '../i18n';
import { readLatestStoryTranslation, type FolderAccess } from '../read-window/translationFiles';
import type { ExportFile } from '../story-export/renpyExport';
import { exportRenpyProject } from '../story-export/renpyProject';
import { analyzeNarrative } from '../story/narrative';
import type { PlayDocument } from '../story/playDocument';
import type { StoryTranslation } from '../story/translation';
import { documentFolderAccess } from '../read-window/useStoryTranslationLoader';

export interface RenpyProjectRun {
  files: number;
  directory: string;
  kept: number;
  missing: number;
}

/**
 * Writes the project into the document's Ren'Py destination, asking for a folder when none is
 * set (that folder then becomes the destination). Null when the writer cancelled.
 */
export type RenpyProjectRunner = (project: { files: ExportFile[]; source: PlayDocument; documentPath: string | null }) => Promise<RenpyProjectRun | null>;

type State = Pick<DocumentWindowState, 'documentHandle' | 'boards' | 'activeBoard' | 'settings'>;

const tr = (key: string, values?: Record<string, unknown>) => translate(`settings.translation.${key}`, values);

function playDocument(boards: readonly Board[], state: State, translation?: StoryTranslation): PlayDocument {
  const s = state.settings;
  return analyzeNarrative(
    boards,
    state.activeBoard,
    { playMode: s.playMode, cardSyntax: s.cardSyntax, storyCues: s.storyCues, storyCuePreferences: s.storyCuePreferences },
    translation ? { translation } : {},
  ).doc;
}

export interface RenpyProjectDeps {
  runner: RenpyProjectRunner | null;
  readBoards?: Parameters<typeof exportBoards>[1];
  access?: FolderAccess;
}

/** Runs the export and answers the message to show, or null when the writer cancelled. */
export async function exportRenpyProjectAllLanguages(state: State, deps: RenpyProjectDeps): Promise<string | null> {
  const translation = state.settings.documentTranslation;
  if (translation.targetLanguages.length === 0) return tr('needTarget');
  const runner = deps.runner;
  try {
    if (!runner) throw new Error('No story export run is available');
    const boards = await exportBoards(state, deps.readBoards);
    const documentPath = handlePath(state.documentHandle) || null;
    const slash = documentPath ? documentPath.lastIndexOf('/') : -1;
    const folder = documentPath && slash > 0 ? documentPath.slice(0, slash) : null;
    const base = exportBaseName(documentPath);
    const access = deps.access ?? documentFolderAccess(state.documentHandle);
    const translations: { lang: string; doc: PlayDocument }[] = [];
    for (const lang of translation.targetLanguages) {
      const stored = folder ? await readLatestStoryTranslation(access, folder, base, lang) : null;
      translations.push({ lang, doc: playDocument(boards, state, (stored?.doc as StoryTranslation | undefined) ?? undefined) });
    }
    const source = playDocument(boards, state);
    const project = exportRenpyProject(source, translations, { sourceLanguage: translation.sourceLanguage });
    for (const warning of project.warnings) console.warn(`Ren'Py translation (${warning.language}): ${warning.message}`);
    const run = await runner({ files: project.files, source, documentPath });
    if (run === null) return null;
    if (run.kept > 0 || run.missing > 0) return tr('renpyFinished', { kept: run.kept, missing: run.missing });
    if (project.warnings.length > 0) return tr('renpyWarnings', { count: project.warnings.length });
    return tr('renpyExported', { files: run.files, dir: run.directory });
  } catch (error) {
    console.error("Failed to export the Ren'Py project", error);
    const message = exportFailureMessage(error, 'json');
    return message === translate('export.actions.jsonFailed') ? tr('renpyFailed') : message;
  }
}
