/*
 * Holds the commands the interface can call by name, each paired with a runner made by
 * sync_command, async_command or deferred_command. The constructor sorts the entries once and
 * find() relies on that order for its binary search, so the order of the list below serves only
 * the reader. command_table() builds the table on first use and returns the same one afterwards.
 * The type in angle brackets selects the decode() that reads the payload before the body runs, so
 * arguments that do not fit are answered with an error and the body is not entered.
 */
#include "app/command_table.hpp"

#include <algorithm>
#include <cassert>

#include "app/commands/ai_commands.hpp"
#include "app/commands/asset_commands.hpp"
#include "app/commands/audio_commands.hpp"
#include "app/commands/desktop_commands.hpp"
#include "app/commands/document_commands.hpp"
#include "app/commands/export_commands.hpp"
#include "app/commands/media_commands.hpp"
#include "app/commands/pdf_export_commands.hpp"
#include "app/commands/play_commands.hpp"
#include "app/commands/project_commands.hpp"
#include "app/commands/quit_commands.hpp"
#include "app/commands/session_exit_commands.hpp"
#include "app/commands/story_export_commands.hpp"
#include "app/commands/story_map_commands.hpp"
#include "app/commands/scroll_commands.hpp"

namespace tessmarch::app {

// Takes the entries by value and moves them in. Each entry holds its name as a string_view, so the
// text behind it must outlive the table; string literals, as used below, do.
CommandTable::CommandTable(std::vector<CommandEntry> entries) : entries_(std::move(entries)) {
  // Orders by plain character comparison, the same one find() uses; the two must stay alike or the
  // search would miss entries. For example, ai_batch_delete comes before ai_batch_status, which
  // comes before ai_batch_submit.
  std::sort(entries_.begin(), entries_.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
  // Checking neighbours is enough because sorting has put equal names side by side. The check
  // exists only in builds without NDEBUG, so a newly added name is tested for uniqueness by
  // running such a build.
  assert(std::adjacent_find(entries_.begin(), entries_.end(),
                            [](const auto& a, const auto& b) { return a.name == b.name; }) == entries_.end());
}

// Matches the whole name, case included, and gives null for an unknown one, which the caller must
// test for. The pointer leads into entries_, so it is good no longer than the table itself.
const CommandEntry* CommandTable::find(std::string_view name) const {
  // Finds the first entry whose name is not less than the one asked for. The comparison takes a
  // bare string_view on its right side, so no CommandEntry with a runner has to be made just to
  // search.
  auto it = std::lower_bound(entries_.begin(), entries_.end(), name,
                             [](const CommandEntry& e, std::string_view n) { return e.name < n; });
  // lower_bound also stops at a near miss: "audio_sto" lands on audio_stop, and the equality test
  // turns it away. The end test must come first, since a name greater than the last entry, such as
  // "zoom", leaves nothing to dereference.
  return it != entries_.end() && it->name == name ? &*it : nullptr;
}

// A static inside the function is initialised once, on the first call, even if several threads
// arrive together. Later calls only return the reference, and entries found through it stay valid
// until the program's statics are destroyed.
const CommandTable& command_table() {
  // To add a command, give the exact name the interface sends, its Args type and its body. A body
  // whose parameter does not match the Args type fails to compile, because the helpers take a
  // typed function pointer. Commands with the same arguments can share one type, as audio_pause,
  // audio_resume and audio_status do. A deferred command is asynchronous unless kSync is given:
  // ai_generate starts on the worker pool, while write_docx_export starts directly in its runner.
  static const CommandTable table{{
      // Session exit and play preferences
      sync_command<ClaimSessionExitPromptArgs>("claim_session_exit_prompt", claim_session_exit_prompt),
      sync_command<ReleaseSessionExitPromptArgs>("release_session_exit_prompt", release_session_exit_prompt),
      sync_command<NoArgs>("get_play_code_expanded", get_play_code_expanded),
      sync_command<SetPlayCodeExpandedArgs>("set_play_code_expanded", set_play_code_expanded),
      // Quitting and closing
      sync_command<NoArgs>("quit_app", quit_app),
      sync_command<NoArgs>("close_window", close_window),
      // Desktop: links, the file manager, the Window menu and About
      sync_command<OpenExternalUrlArgs>("open_external_url", open_external_url),
      sync_command<RevealPathArgs>("reveal_path_in_file_manager", reveal_path_in_file_manager),
      sync_command<NoArgs>("sync_window_menu_entry", sync_window_menu_entry),
      sync_command<NoArgs>("show_about", show_about),
      // Story map
      async_command<ReadStoryMapArgs>("read_story_map", read_story_map),
      async_command<WriteStoryMapArgs>("write_story_map", write_story_map),
      async_command<MapScrollSourceArgs>("map_scroll_source", map_scroll_source),
      // Story export
      sync_command<PrepareStoryExportDirectoryArgs>("prepare_story_export_directory", prepare_story_export_directory),
      sync_command<InspectStoryExportArgs>("inspect_story_export", inspect_story_export),
      async_command<WriteStoryExportFileArgs>("write_story_export_file", write_story_export_file),
      sync_command<OpenStoryExportDirectoryArgs>("open_story_export_directory", open_story_export_directory),
      sync_command<FindExistingExportsArgs>("find_existing_exports", find_existing_exports),
      sync_command<CopyAssetsIntoExportArgs>("copy_assets_into_export", copy_assets_into_export),
      // Documents
      async_command<HandleArgs>("read_file_snapshot_with_scope", read_file_snapshot_with_scope),
      async_command<WriteFileIfUnmodifiedArgs>("write_file_if_unmodified", write_file_if_unmodified),
      async_command<WriteFileWithScopeArgs>("write_file_with_scope", write_file_with_scope),
      async_command<SaveReadOnlyCopyArgs>("save_read_only_copy_next_to_source", save_read_only_copy_next_to_source),
      async_command<DuplicateFileArgs>("duplicate_file_next_to_source", duplicate_file_next_to_source),
      async_command<CreateBackupFileArgs>("create_backup_file", create_backup_file),
      // Projects: duplicate and rename
      async_command<PlanProjectDuplicateArgs>("plan_project_duplicate", plan_project_duplicate),
      async_command<ExecuteProjectDuplicateArgs>("execute_project_duplicate", execute_project_duplicate),
      async_command<PlanProjectRenameArgs>("plan_project_rename", plan_project_rename),
      async_command<ExecuteProjectRenameArgs>("execute_project_rename", execute_project_rename),
      async_command<ListStoryTranslationFilesArgs>("list_story_translation_files", list_story_translation_files),
      sync_command<CreateBookmarkArgs>("create_bookmark", create_bookmark),
      sync_command<ResolveBookmarkArgs>("resolve_bookmark", resolve_bookmark),
      sync_command<ReadFileBytesArgs>("read_file_bytes_with_scope", read_file_bytes_with_scope),
      sync_command<HandleArgs>("reveal_backup_folder", reveal_backup_folder),
      // Exports and the clipboard of imports
      deferred_command<WriteDocxExportArgs>("write_docx_export", write_docx_export, CommandKind::kSync),
      async_command<WriteTextExportArgs>("write_text_export", write_text_export),
      deferred_command<WriteHtmlExportBundleArgs>("write_html_export_bundle", write_html_export_bundle, CommandKind::kSync),
      deferred_command<NoArgs>("read_clipboard_import_content", read_clipboard_import_content, CommandKind::kSync),
      deferred_command<ReadDocxImportArgs>("read_docx_import_with_scope", read_docx_import_with_scope, CommandKind::kSync),
      // PDF saving and printing
      deferred_command<SaveWebviewPdfArgs>("save_webview_pdf", save_webview_pdf),
      sync_command<PrintWindowArgs>("print_window", print_window),
      sync_command<NoArgs>("direct_pdf_save_supported", direct_pdf_save_supported),
      // Assets and project access
      async_command<PrepareAssetArgs>("prepare_asset", prepare_asset),
      async_command<ProjectAccessArgs>("find_project_grant", find_project_grant),
      async_command<ProjectAccessArgs>("request_project_directory_access", request_project_directory_access),
      async_command<ProjectAccessArgs>("retain_project_access", retain_project_access),
      async_command<ProjectAccessArgs>("release_project_access", release_project_access),
      sync_command<WriteAssetFileArgs>("write_asset_file", write_asset_file),
      sync_command<AssetsDirArgs>("resolve_assets_dir", resolve_assets_dir),
      sync_command<RenameDocumentAssetFolderArgs>("rename_document_asset_folder", rename_document_asset_folder),
      sync_command<RenameBoardAssetFolderArgs>("rename_board_asset_folder", rename_board_asset_folder),
      deferred_command<NoArgs>("read_clipboard_image_asset", read_clipboard_image_asset, CommandKind::kSync),
      sync_command<PreviewUnusedAssetsArgs>("preview_unused_assets", preview_unused_assets),
      sync_command<DeleteUnusedAssetsArgs>("delete_unused_assets", delete_unused_assets),
      async_command<CacheRemoteImageArgs>("cache_remote_markdown_image", cache_remote_markdown_image),
      // AI
      deferred_command<AiGenerateArgs>("ai_generate", ai_generate),
      sync_command<AiCancelArgs>("ai_cancel", ai_cancel),
      sync_command<AiStoreKeyArgs>("ai_store_key", ai_store_key),
      sync_command<AiConnectionIdArgs>("ai_delete_key", ai_delete_key),
      sync_command<AiConnectionIdArgs>("ai_key_status", ai_key_status),
      async_command<AiProbeArgs>("ai_probe_connection", ai_probe_connection),
      async_command<AiConnectionArgs>("ai_list_models", ai_list_models),
      async_command<AiModelLimitsArgs>("ai_model_limits", ai_model_limits),
      async_command<AiBatchSubmitArgs>("ai_batch_submit", ai_batch_submit),
      async_command<AiBatchArgs>("ai_batch_status", ai_batch_status),
      async_command<AiBatchArgs>("ai_batch_delete", ai_batch_delete),
      // Audio
      sync_command<AudioPlayArgs>("audio_play", audio_play),
      sync_command<AudioStopArgs>("audio_stop", audio_stop),
      sync_command<NoArgs>("audio_stop_all", audio_stop_all),
      sync_command<AudioHandleArgs>("audio_pause", audio_pause),
      sync_command<AudioHandleArgs>("audio_resume", audio_resume),
      sync_command<AudioSeekArgs>("audio_seek", audio_seek),
      sync_command<AudioSetVolumeArgs>("audio_set_volume", audio_set_volume),
      sync_command<AudioHandleArgs>("audio_status", audio_status),
  }};
  return table;
}

// Every command of the interface is built.
std::span<const PlannedCommand> planned_commands() { return {}; }

}  // namespace tessmarch::app
