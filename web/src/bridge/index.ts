export { invoke } from './invoke';
export type { CallName } from './invoke';
export { listen, emit, emitTo, emitLocal } from './events';
export { createChannel, Channel } from './channel';
export { inDesktopShell, setTransport } from './transport';
export type { Transport, OutgoingMessage } from './transport';
export { errorMessage } from './errors';
export type { BridgeError } from './errors';
export type { Commands, CommandName, CommandArgs, CommandResult, AudioStatus } from './commands';
export type { Facilities, FacilityName } from './facilities';
export type {
  DocumentHandle,
  PathHandle,
  BookmarkHandle,
  FileRevision,
  FileContent,
  FileSnapshot,
  SaveOutcome,
} from './types';
export { watchFile, FILE_CHANGE_EVENT } from './fileWatch';
export type { FileChangeNotice } from './fileWatch';
export type { DialogFilter, SaveDialogOptions, FileBaseDir } from './facilities';
export { openFileDialog, openFilesDialog, saveFileDialog, messageDialog } from './dialogs';
export type { OpenDialogOptions, MessageDialogOptions, MessageKind } from './dialogs';
export { readClipboardText, writeClipboardText, readClipboardImage, writeClipboardImage } from './clipboard';
export type { ClipboardImage } from './clipboard';
export type {
  ClipboardImportContent,
  DocxExportBlock,
  DocxExportCard,
  DocxExportDocument,
  DocxExportRun,
  DocxExportTableRow,
  DocxImportResult,
} from './exportTypes';
export type { DuplicatePlan, DuplicateEntry, RenamePlan, RenameMove, RenameMoveKind } from './projectTypes';
export type {
  BatchReceipt,
  BatchStatus,
  ChatMessage,
  ChatRequest,
  ConnectionRef,
  LimitsSource,
  ModelLimits,
  ModelPricing,
  ProbeResult,
  ProviderKind,
  StreamEvent,
} from './aiTypes';
