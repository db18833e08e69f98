// A document window's state: the reducer, undo and redo, and every save, copy and reload of the
// document it holds.
export * from './state';
export * from './actions';
export { documentWindowReducer } from './reducer';
export { sameRevision } from './revisions';
export { withOpenMarker, isMarkedOpen } from './openMarker';
export { DOCUMENT_PARSE_MEASURE, readDocumentMeasured } from './measuredRead';
export { backgroundReader } from './backgroundRead';
export {
  copyFileName,
  copyTimestamp,
  createDocumentBackup,
  createNewDocument,
  readDocumentSnapshot,
  revealBackupFolder,
  saveDocumentCopyAs,
  saveDocumentIfUnmodified,
  saveReadOnlyCopy,
  writeDocumentFile,
  type CopySuffix,
  type DocumentCopy,
  type Notify,
  type WriteOptions,
} from './fileOperations';
export { copyStoryMapSidecar, registerStoryMapCopier, type StoryMapCopier } from './storyMapCopy';
export {
  createDocumentSession,
  DocumentSession,
  MANUAL_SAVE_REQUEST_EVENT,
  NATIVE_SAVE_EVENT,
  setDocumentToastNotifier,
  type BackupFailurePrompt,
  type DocumentSessionOptions,
  type OpenOptions,
  type OpenResult,
} from './documentSession';
export { CHANGE_NOTICE_DEBOUNCE_MS, FILE_SAVED_EVENT, type FileSavedPayload } from './externalChanges';
export {
  chooseBackupFailureAction,
  overwriteOriginal,
  saveConflictCopy,
  saveReadOnlyCopyOfWindow,
  type BackupFailureChoice,
} from './saveChoices';
export { releaseOpenMarker, type ReleaseOptions, type ReleaseOutcome } from './releaseDocument';
export { AppProvider, useApp, useDocumentSession, type AppContextValue } from './AppProvider';
export { BackupFailedPrompt } from './BackupFailedPrompt';
export { storedViewPreferences, type ViewPreferences } from './viewPreferences';
