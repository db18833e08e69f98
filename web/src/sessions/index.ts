// Session files: saving the open windows, reopening them, and the session's part in quitting.
export * from './types';
export * from './paths';
export * from './sessionFile';
export * from './events';
export { collectSessionSnapshots, collectWindowSnapshots, answerAssetCollectRequests, newCollectRequestId } from './collect';
export { chooseDocumentOrSession, openKnownFile, overwriteSession, saveSessionAs, readSessionFile, type OpenedFile } from './sessionStore';
export { loadSessionIntoWindows, closeOtherWindows } from './load';
export { activeSessionRecord, readActiveSession, setActiveSession } from './activeSession';
export { collectInternalSessionSaveSnapshots, type InternalSnapshots } from './internalSnapshots';
export { SessionHost } from './SessionHost';
