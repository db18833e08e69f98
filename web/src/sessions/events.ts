// The shell events of sessions, and who may send them.
export const COLLECT_REQUEST_EVENT = 'session:collect-request';
export const COLLECT_RESPONSE_EVENT = 'session:collect-response';
export const COLLECT_ASSET_RESPONSE_EVENT = 'session:collect-asset-response';
export const METADATA_UPDATED_EVENT = 'session:metadata-updated';
export const EXIT_CANCELLED_EVENT = 'session:exit-cancelled';
export const EXIT_PROCEED_EVENT = 'session:exit-proceed';
/** A surface of this window asks for the workspace-save dialog. */
export const OPEN_SAVE_WORKSPACE_EVENT = 'kanban:open-save-workspace';

export const COLLECT_WAIT_MS = 450;
export const WATCH_COLLECT_WAIT_MS = 250;
export const RECHECK_COLLECT_WAIT_MS = 700;

/** The sender label the shell stamps on an event names a workspace window (main or doc-…). */
export function fromWorkspaceWindow(source: string): boolean {
  return source === 'main' || /^doc-.+/.test(source);
}
