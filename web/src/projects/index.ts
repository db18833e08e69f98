// Duplicating and renaming whole projects and sessions, and rewriting the texts that move.
export * from './paths';
export { linkDestination, rewriteMarkdownReferences } from './markdownReferences';
export { clearFileOpenFlag, rewriteSessionPaths, prepareDuplicatePlan, rewriteRenamedDocument, renameContents, documentAssetFolderPath, type RenameContents } from './projectTexts';
export { carryStoryMapRecovery, type RecoveryCarry } from './recoveryCarry';
export { migrateDocumentStorageKeys } from './storageKeys';
export { queryProjectWindows, isDocumentWindowLabel, type ProjectWindowsReport } from './windowQuery';
export { isDesktopPlatform, isProjectHandle, requestDuplicatePlan, duplicateProject, requestRenamePlan, renameProject } from './operations';
