// Argument and result types of every backend command, one entry per command.

import type { DocumentHandle, FileContent, FileRevision, FileSnapshot, SaveOutcome } from './types';
import type { BatchReceipt, BatchStatus, ChatRequest, ConnectionRef, ModelLimits, ProbeResult } from './aiTypes';
import type { Channel } from './channel';
import type { ClipboardImportContent, DocxExportDocument, DocxImportResult } from './exportTypes';
import type { DuplicatePlan, RenamePlan } from './projectTypes';

type NoArgs = Record<string, never>;

// Absent or null retention means the backend's default of 10; only `skipBackup: true` skips it.
// The answers of the asset and project-access commands, each tagged by `status`.
export type PreparedAsset =
  | {
      status: 'ready';
      absolutePath: string;
      size: number;
      mtimeMs: number | null;
      /** Decimal size, "-", decimal modification time or 0. */
      revision: string;
      downloadRequired: boolean;
    }
  | { status: 'missing' }
  | { status: 'failed'; message: string }
  | { status: 'offline' }
  | { status: 'permissionRequired' }
  | { status: 'downloading' };

export type ProjectGrant =
  | { status: 'granted'; lastKnownPath: string; displayName: string }
  | { status: 'notRequired' }
  | { status: 'missing'; expectedDirectory: string };

export type ProjectAccessRequestResult =
  | { status: 'granted'; lastKnownPath: string; displayName: string }
  | { status: 'cancelled' }
  | { status: 'invalidSelection'; message: string; pickedPath: string }
  | { status: 'failed'; message: string };

export interface UnusedAsset {
  relativePath: string;
  absolutePath: string;
  size: number;
}

interface UnusedAssetArgs {
  handle: DocumentHandle;
  boardNames: string[];
  referencedPaths: string[];
  referenceTexts: string[];
}

interface SaveOptionArgs {
  backupRetention?: number | null;
  skipBackup?: boolean | null;
}

/** What the audio thread knows of a handle; the two numbers are always null. */
export interface AudioStatus {
  playing: boolean;
  paused: boolean;
  positionMs: null;
  durationMs: null;
}

export interface Commands {
  // Audio cues; unsigned arguments must be whole non-negative numbers.
  audio_play: {
    args: { handle: string; path: string; looped: boolean; fadeInMs: number; volume: number };
    result: { durationMs: number | null };
  };
  audio_stop: { args: { handle: string; fadeOutMs: number }; result: null };
  audio_stop_all: { args: NoArgs; result: null };
  audio_pause: { args: { handle: string }; result: null };
  audio_resume: { args: { handle: string }; result: null };
  audio_seek: { args: { handle: string; positionMs: number }; result: null };
  audio_set_volume: { args: { handle: string; volume: number }; result: null };
  audio_status: { args: { handle: string }; result: AudioStatus };
  get_play_code_expanded: { args: NoArgs; result: boolean };
  set_play_code_expanded: { args: { expanded: boolean }; result: null };
  claim_session_exit_prompt: { args: { owner: string }; result: boolean };
  release_session_exit_prompt: { args: { owner: string }; result: null };
  quit_app: { args: NoArgs; result: null };
  close_window: { args: NoArgs; result: null };
  sync_window_menu_entry: { args: NoArgs; result: null };
  open_external_url: { args: { url: string }; result: null };
  reveal_path_in_file_manager: { args: { path: string }; result: null };
  show_about: { args: NoArgs; result: null };
  // Documents
  read_file_snapshot_with_scope: { args: { handle: DocumentHandle }; result: FileContent };
  write_file_if_unmodified: {
    args: { handle: DocumentHandle; expectedRevision: FileRevision; content: string } & SaveOptionArgs;
    result: SaveOutcome;
  };
  write_file_with_scope: { args: { handle: DocumentHandle; content: string } & SaveOptionArgs; result: FileRevision };
  save_read_only_copy_next_to_source: {
    args: { handle: DocumentHandle; content: string; copyTimestamp: string };
    result: FileSnapshot;
  };
  duplicate_file_next_to_source: { args: { handle: DocumentHandle; content: string }; result: FileSnapshot };
  create_backup_file: {
    args: { handle: DocumentHandle; content: string; backupRetention?: number | null };
    result: null;
  };
  reveal_backup_folder: { args: { handle: DocumentHandle }; result: null };
  // Story map side file: its text, or null when the document has none.
  read_story_map: { args: { handle: DocumentHandle }; result: string | null };
  write_story_map: {
    args: { handle: DocumentHandle; expected: string | null; content: string; preserve: boolean };
    result: null;
  };
  // Which device produced the page's wheel event at that wall-clock time: true for a touchpad,
  // false for a wheel with notches, null when the desktop saw no such event.
  map_scroll_source: { args: { timestampMs: number }; result: boolean | null };
  // Whole projects: each operation is planned, then carried out with the plan.
  plan_project_duplicate: { args: { handle: DocumentHandle; knownPaths: string[] }; result: DuplicatePlan };
  execute_project_duplicate: { args: { plan: DuplicatePlan }; result: FileSnapshot };
  plan_project_rename: { args: { handle: DocumentHandle; newName: string }; result: RenamePlan };
  list_story_translation_files: { args: { handle: DocumentHandle }; result: { fileNames: string[] } };
  execute_project_rename: { args: { plan: RenamePlan; document: string | null; session: string | null }; result: DocumentHandle };
  // Assets and project access
  prepare_asset: { args: { handle: DocumentHandle; assetPath: string; boardName: string }; result: PreparedAsset };
  find_project_grant: { args: { handle: DocumentHandle }; result: ProjectGrant };
  request_project_directory_access: { args: { handle: DocumentHandle }; result: ProjectAccessRequestResult };
  retain_project_access: { args: { handle: DocumentHandle }; result: null };
  release_project_access: { args: { handle: DocumentHandle }; result: null };
  // Media files in the assets folder: the written file's absolute path.
  write_asset_file: { args: { handle: DocumentHandle; filename: string; data: number[] }; result: string };
  resolve_assets_dir: { args: { handle: DocumentHandle }; result: string };
  rename_document_asset_folder: {
    args: { handle: DocumentHandle; oldFolderName: string };
    result: { oldPath: string; newPath: string };
  };
  rename_board_asset_folder: {
    args: { handle: DocumentHandle; oldBoardName: string; newBoardName: string };
    result: { oldPath: string; newPath: string; moved: boolean };
  };
  // The clipboard's image as JPEG bytes, or null.
  read_clipboard_image_asset: { args: NoArgs; result: { extension: string; data: number[] } | null };
  preview_unused_assets: {
    args: UnusedAssetArgs & { scope: 'activeBoard' | 'allBoards' };
    result: { assetsDir: string; files: UnusedAsset[]; totalBytes: number };
  };
  delete_unused_assets: {
    args: UnusedAssetArgs & { relativePaths: string[] };
    result: { deletedFiles: UnusedAsset[]; totalBytes: number };
  };
  cache_remote_markdown_image: {
    args: { handle: DocumentHandle; boardName: string; url: string };
    result: {
      sourceUrl: string;
      assetPath: string;
      absolutePath: string;
      contentType: string;
      fetchedAtMs: number;
      fromCache: boolean;
    };
  };
  read_file_bytes_with_scope: { args: { path: string }; result: number[] };
  // Exports and the clipboard of imports
  write_docx_export: { args: { path: string; document: DocxExportDocument }; result: null };
  write_text_export: { args: { path: string; content: string }; result: null };
  write_html_export_bundle: { args: { path: string; html: string; css: string }; result: null };
  save_webview_pdf: { args: { path: string; pageWidthMm: number; pageHeightMm: number }; result: null };
  print_window: { args: { jobName?: string | null; pageWidthMm?: number; pageHeightMm?: number }; result: null };
  direct_pdf_save_supported: { args: Record<string, never>; result: boolean };
  read_clipboard_import_content: { args: NoArgs; result: ClipboardImportContent };
  read_docx_import_with_scope: { args: { handle: DocumentHandle }; result: DocxImportResult };
  // The relative paths below the folder that name existing files.
  find_existing_exports: { args: { baseDir: string; destRels: string[] }; result: string[] };
  // Story exports. The folder answered by prepare is the one to export into (a Ren'Py project's `game`).
  prepare_story_export_directory: { args: { directory: string; renpy: boolean }; result: string };
  inspect_story_export: { args: { directory: string; paths: string[] }; result: string[] };
  write_story_export_file: { args: { directory: string; relative: string; content: string }; result: null };
  // Sources outside the document's folder and its assets are never copied; answers the failed destinations.
  copy_assets_into_export: {
    args: { baseDir: string; documentPath: string; copies: { source: string; destRel: string }[]; skip: string[] };
    result: string[];
  };
  open_story_export_directory: { args: { directory: string }; result: null };
  // AI providers. The key commands reject with a plain message; the others with {code, message}.
  ai_generate: {
    args: { requestId: string; connection: ConnectionRef; request: ChatRequest; onEvent: Channel };
    result: null;
  };
  ai_cancel: { args: { requestId: string }; result: null };
  ai_store_key: { args: { connectionId: string; key: string }; result: null };
  ai_delete_key: { args: { connectionId: string }; result: null };
  ai_key_status: { args: { connectionId: string }; result: boolean };
  ai_probe_connection: { args: { connection: ConnectionRef; apiKey?: string | null }; result: ProbeResult };
  ai_list_models: { args: { connection: ConnectionRef }; result: string[] };
  ai_model_limits: { args: { connection: ConnectionRef; model: string }; result: ModelLimits };
  ai_batch_submit: { args: { connection: ConnectionRef; request: ChatRequest }; result: BatchReceipt };
  ai_batch_status: { args: { connection: ConnectionRef; batchId: string }; result: BatchStatus };
  ai_batch_delete: { args: { connection: ConnectionRef; batchId: string }; result: boolean };
}

export type CommandName = keyof Commands;
export type CommandArgs<K extends CommandName> = Commands[K]['args'];
export type CommandResult<K extends CommandName> = Commands[K]['result'];
