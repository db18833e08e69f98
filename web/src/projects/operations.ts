// Duplicating and renaming a project or session from the welcome screen: the backend plans and
// moves the files; around its two calls this side checks the other windows, writes pending story
// maps, rewrites the texts and keeps the recent list and per-document values in step.
import { emit, invoke, type DocumentHandle, type DuplicatePlan, type FileSnapshot, type RenamePlan } from '../bridge';
import { handlePath, pathHandle } from '../document-handle';
import { readRecentDocuments, writeRecentDocuments } from '../recent-documents';
import { saveStoryMapNow } from '../story-map/store/registry';
import { supportsSeparateWindows } from '../windows/platform';
import { normalizeProjectPath } from './paths';
import { prepareDuplicatePlan, renameContents } from './projectTexts';
import { carryStoryMapRecovery } from './recoveryCarry';
import { migrateDocumentStorageKeys } from './storageKeys';
import { PROJECT_FILES_CHANGED_EVENT, queryProjectWindows } from './windowQuery';

export const isDesktopPlatform = (): boolean => supportsSeparateWindows();

export function isProjectHandle(handle: DocumentHandle | null | undefined): handle is DocumentHandle & { kind: 'path' } {
  return !!handle && handle.kind === 'path' && /(\.md|\.session\.json)$/i.test(handle.path);
}

const announceChange = () => emit(PROJECT_FILES_CHANGED_EVENT).catch(() => undefined);

export async function requestDuplicatePlan(handle: DocumentHandle, knownPaths: string[]): Promise<DuplicatePlan> {
  return prepareDuplicatePlan(await invoke('plan_project_duplicate', { handle, knownPaths }));
}

export async function duplicateProject(handle: DocumentHandle): Promise<FileSnapshot> {
  if (!isDesktopPlatform() || !isProjectHandle(handle)) throw new Error('Only desktop Markdown documents and session files can be duplicated');
  const recent = await readRecentDocuments();
  const knownPaths = recent.map((h) => handlePath(h));
  const first = await requestDuplicatePlan(handle, knownPaths);
  const documentKeys = Object.keys(first.documents);
  const report = await queryProjectWindows('duplicate', documentKeys);
  if (report.error !== null) throw new Error(`Could not save the Story Map before duplicating: ${report.error}`);
  const dirty = documentKeys.find((key) => report.dirty.has(normalizeProjectPath(key)));
  if (dirty !== undefined) throw new Error(`Save or finish editing this project before duplicating: ${dirty}`);
  for (const key of documentKeys) await saveStoryMapNow(pathHandle(key));
  // Planned again, so the copy takes the side files just written.
  const plan = await requestDuplicatePlan(handle, knownPaths);
  const snapshot = await invoke('execute_project_duplicate', { plan });
  await writeRecentDocuments([snapshot.handle, handle, ...recent]).catch(() => undefined);
  await announceChange();
  return snapshot;
}

export async function requestRenamePlan(handle: DocumentHandle, newName: string): Promise<RenamePlan> {
  if (!isDesktopPlatform() || !isProjectHandle(handle)) throw new Error('Renaming requires a desktop Markdown document or session file');
  return invoke('plan_project_rename', { handle, newName });
}

export async function renameProject(plan: RenamePlan, updatePaths: boolean): Promise<DocumentHandle> {
  if (!isDesktopPlatform()) throw new Error('Renaming requires desktop file access');
  const fileMoves = plan.moves.filter((m) => m.kind === 'document' || m.kind === 'session');
  const report = await queryProjectWindows('rename', fileMoves.map((m) => m.source));
  const open = fileMoves.find((m) => report.open.has(normalizeProjectPath(m.source)));
  if (open) throw new Error(`Close the project or session in every window before renaming: ${open.source}`);
  const contents = renameContents(plan, updatePaths);
  const documentMoves: Record<string, string> = {};
  for (const move of plan.moves) if (move.kind === 'document') documentMoves[move.source] = move.target;
  const carry = await carryStoryMapRecovery(documentMoves);
  let renamed: DocumentHandle;
  try {
    renamed = await invoke('execute_project_rename', { plan, document: contents.document, session: contents.session });
  } catch (error) {
    await carry.rollback();
    throw error;
  }
  await carry.finish();
  try {
    const moved = new Map(fileMoves.map((m) => [normalizeProjectPath(m.source), m.target]));
    const list = (await readRecentDocuments()).map((h) => {
      const target = h.kind === 'path' ? moved.get(normalizeProjectPath(h.path)) : undefined;
      return target !== undefined ? pathHandle(target) : h;
    });
    await writeRecentDocuments(list);
  } catch {
    // The files have moved; a recent list that could not be written is read again next time.
  }
  for (const move of fileMoves) migrateDocumentStorageKeys(move.source, move.target);
  await announceChange();
  return renamed;
}
