// Closing and quitting a workspace window without losing unsaved work.
export { ExitFlowHost, ExitDialog, CLOSE_REQUESTED_EVENT, NATIVE_QUIT_EVENT, type ExitFlowHostProps } from './ExitFlowHost';
export { ExitFlow, type ExitFlowDeps, type ExitFlowView, type ExitDialogState } from './exitFlow';
export { decideExit, afterSave, afterDiscard, finishStep, type ExitKind, type ExitSituation, type ExitStep } from './decisions';
export { QuitCoordinator, createQuitCoordinator, QUIT_REQUEST_EVENT, isWorkspaceWindow } from './quitCoordinator';
export { registerStoryMapFlusher, flushStoryMapWrites, type StoryMapFlusher } from './storyMapFlush';
export { isInlineEditOpen } from './inlineEdits';
