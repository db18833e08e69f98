// The AI panel beside the board and its entry points.
export { AiWorkspaceProvider } from './AiWorkspaceProvider';
export { AiWorkspaceHost } from './AiWorkspaceHost';
export { useWorkspaceStore, type WorkspaceStore } from './workspaceStore';
export { openAiRequest, openAsk, openDraftCards, openEdit, openRewrite } from './entryPoints';
export type { AiRequest, AiMode } from './requests';
export { MapAiMenu, useAiDockTarget, useAiWorkspaceEntry } from './MapAiToolbar';
