// The header of a workspace window with its toolbar, banners and the way home. The header itself
// loads with the first document; the rules below are light.
export { Header, preloadHeader } from './LazyHeader';
export type { HeaderProps } from './Header';
export { saveStatusOf, type SaveStatus } from './saveStatus';
export { fileButtonText, toolbarFolderText, fileNameOf } from './fileDisplay';
export { homeQuestion, reloadStep, type HomeQuestion, type ReloadStep } from './homeDecision';
export { goHome, reloadFromDisk, overwriteOriginalFile, saveConflictCopyAndOpen, saveReadOnlyCopyAndOpen } from './headerFlows';
