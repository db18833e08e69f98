// The shape of a palette command and of the context it runs in.
import type { BoardAction } from '../board/boardDispatch';
import type { DocumentWindowState } from '../document-state';
import type { SurfaceRequest } from '../workspace/surfaceRequest';

export const SECTION_ORDER = [
  'global',
  'document',
  'view',
  'story',
  'navigation',
  'boards',
  'columns',
  'cards',
  'selection',
  'filter',
  'settings',
  'storyMap',
  'storyMapSelection',
] as const;

export type CommandSection = (typeof SECTION_ORDER)[number];

export type CommandView = 'board' | 'read' | 'storyMap';

export type Translate = (key: string, values?: Record<string, unknown>) => string;

export interface SurfacePresenter {
  presentSurface: (request: SurfaceRequest) => void;
  presentsInternally: boolean;
  allowsExternalWindowActions: boolean;
}

export interface CommandContext {
  state: DocumentWindowState;
  dispatch: (action: BoardAction) => void;
  t: Translate;
  view: CommandView;
  surface: SurfacePresenter;
  notify: (text: string) => void;
  close: () => void;
  openSubMenu: (id: string) => void;
  closeSubMenu: () => void;
}

export interface PaletteCommand {
  id: string;
  title: string;
  description?: string;
  section: CommandSection;
  views?: readonly CommandView[];
  keys?: readonly string[];
  keywords?: readonly string[];
  isAvailable: (ctx: CommandContext) => boolean;
  run: (ctx: CommandContext) => void;
  subCommands?: (ctx: CommandContext) => PaletteCommand[];
  subMenuTitle?: string;
  keepPaletteOpen?: boolean;
  usesEditorDraft?: boolean;
  availableOnStartScreen?: boolean;
}

export type CommandProvider = (ctx: CommandContext) => PaletteCommand[];
