// Saving the open windows as a session: from the dialog, and the quick save over the active one.
import { errorMessage } from '../bridge';
import type { DocumentSession } from '../document-state';
import { translate } from '../i18n';
import { readActiveSession, activeSessionRecord, setActiveSession } from './activeSession';
import { collectSessionSnapshots } from './collect';
import type { InternalSnapshots } from './internalSnapshots';
import { normaliseSessionFileName, placeSessionFileName, sessionSignature, type SessionAsset } from './sessionFile';
import { overwriteSession, saveSessionAs } from './sessionStore';
import type { InternalWorkspace } from '../workspace/surfaceState';
import type { WindowSnapshot } from './types';

export type SaveVariant = 'documents' | 'workspace';

export interface SaveContext {
  session: DocumentSession;
  notify: (text: string) => void;
  /** In-window mode: the navigator's snapshots take the place of the windows'. */
  collectInternal?: (includeAssets: boolean) => InternalSnapshots;
}

interface Collected {
  documents: WindowSnapshot[];
  assets: SessionAsset[];
  workspace: InternalWorkspace | null;
}

async function collect(ctx: SaveContext, variant: SaveVariant): Promise<Collected> {
  const withAssets = variant === 'workspace';
  if (ctx.collectInternal) return ctx.collectInternal(withAssets);
  const { documents, assets } = await collectSessionSnapshots(withAssets);
  return { documents, assets, workspace: null };
}

function adopt(ctx: SaveContext, path: string, description: string, collected: Collected): void {
  const signature = sessionSignature(collected.documents, path, collected.workspace);
  setActiveSession(ctx.session, activeSessionRecord(path, description, signature));
}

/** Saves from the dialog; true when the dialog may close. */
export async function saveFromDialog(ctx: SaveContext, variant: SaveVariant, description: string, typedName: string): Promise<boolean> {
  try {
    const collected = await collect(ctx, variant);
    if (collected.documents.length === 0) {
      ctx.notify(translate('session.noOpenFiles'));
      return false;
    }
    const active = readActiveSession(ctx.session.getState().activeSession);
    const name = placeSessionFileName(normaliseSessionFileName(typedName), active?.path);
    const path = await saveSessionAs(collected.documents, description, name, collected);
    if (path === null) return false;
    adopt(ctx, path, description, collected);
    ctx.notify(translate(collected.documents.some((d) => d.dirty) ? 'session.savedWithUnsavedChanges' : 'session.saved'));
    return true;
  } catch (error) {
    ctx.notify(translate('session.saveFailed', { message: errorMessage(error) }));
    return false;
  }
}

/** Writes over the active session; 'dialog' when there is none to write over. */
export async function quickSave(ctx: SaveContext, variant: SaveVariant): Promise<'dialog' | 'saved' | 'failed'> {
  const active = readActiveSession(ctx.session.getState().activeSession);
  if (!active) return 'dialog';
  try {
    const collected = await collect(ctx, variant);
    if (collected.documents.length === 0) {
      ctx.notify(translate('session.noOpenFiles'));
      return 'failed';
    }
    await overwriteSession(collected.documents, active.description, active.path, collected);
    adopt(ctx, active.path, active.description, collected);
    ctx.notify(translate('session.quickSaved'));
    return 'saved';
  } catch (error) {
    ctx.notify(translate('session.saveFailed', { message: errorMessage(error) }));
    return 'failed';
  }
}

