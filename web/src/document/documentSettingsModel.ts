// `DocumentSettings`: everything a writer configures for one project, with its defaults.
import { DEFAULT_AI_SETTINGS, type AiSettings } from './aiSettings';
import { DEFAULT_COUNT_STATS, type CountStats } from './countStats';
import { DEFAULT_DOCUMENT_TRANSLATION, type DocumentTranslation } from './documentTranslation';
import type { CardSyntax } from './model';
import { DEFAULT_PDF_EXPORT, type PdfExportSettings } from './pdfExport';
import { DEFAULT_PLAY_MODE, type PlayModeSettings } from './playModeSettings';
import type { ExportQuoteStyle } from './quoteStyles';
import {
  DEFAULT_STORY_CUE_PREFERENCES,
  type StoryCueDefinition,
  type StoryCuePreferences,
} from './storyCues';
import { DEFAULT_STORY_ORGANIZATION, type StoryOrganization } from './storyOrganization';
import { DEFAULT_TAG_COLOURS, type TagColours } from './tagColours';
import type { TintName } from './tints';
import {
  DEFAULT_CARD_VIEW_OPTIONS,
  DEFAULT_READ_VIEW_OPTIONS,
  type CardViewOptions,
  type ReadViewOptions,
} from './viewOptions';
import { DEFAULT_WELCOME_SCREEN, type WelcomeScreenSettings } from './welcomeScreen';

export type DocumentLanguage = 'en' | 'de';
export type ExportAssetSyntax = 'obsidian' | 'markdown' | 'html';
export type ExportPathMode = 'full' | 'relative' | 'filename';

export interface CompanionWindowGeometry {
  x: number;
  y: number;
  width: number;
  height: number;
}

export interface DocumentSettings {
  storyMapAppearance: { handleSize: number };
  storyCues: Record<string, StoryCueDefinition>;
  storyCuePreferences: StoryCuePreferences;
  language: DocumentLanguage;
  dateTimeFormat: string;
  tags: string[];
  tintingColours: Record<TintName, string>;
  cardBlur: { blur: string; blurFocus: string };
  breadcrumb: boolean;
  textScale: number;
  autoSortOnLoad: boolean;
  autoSave: boolean;
  autoSaveDelayMs: number;
  backupRetention: number;
  /** Kept in the settings record only; never read from or written to the file. */
  exportAssetSyntax: ExportAssetSyntax;
  /** Kept in the settings record only; never read from or written to the file. */
  exportPathMode: ExportPathMode;
  exportPrefix: string;
  exportDoubleQuoteStyle: ExportQuoteStyle;
  exportSingleQuoteStyle: ExportQuoteStyle;
  pdfExport: PdfExportSettings;
  companionWindow: CompanionWindowGeometry | null;
  readViewOptions: ReadViewOptions;
  cardViewOptions: CardViewOptions;
  cardSyntax: CardSyntax;
  collapsePreviewLines: number;
  playMode: PlayModeSettings;
  ai: AiSettings;
  countStats: CountStats;
  documentTranslation: DocumentTranslation;
  tagColours: TagColours;
  storyOrganization: StoryOrganization;
  welcomeScreen: WelcomeScreenSettings;
}

export const DEFAULT_DATE_TIME_FORMAT = 'YYYY-MM-DDTHH:mm:ss';

export const DEFAULT_TINTING_COLOURS: Readonly<Record<TintName, string>> = Object.freeze({
  red: '#ff4b4b38',
  orange: '#ff7a3d38',
  yellow: '#f4d44d40',
  green: '#65d85f38',
  teal: '#2edfa338',
  blue: '#35c9e838',
  purple: '#8a5cf638',
  pink: '#ff4f9a38',
  gray: '#b6b8ba38',
});

/** A fresh, complete settings record holding every default. */
export function createDefaultDocumentSettings(): DocumentSettings {
  return {
    storyMapAppearance: { handleSize: 16 },
    storyCues: Object.create(null) as Record<string, StoryCueDefinition>,
    storyCuePreferences: { ...DEFAULT_STORY_CUE_PREFERENCES },
    language: 'en',
    dateTimeFormat: DEFAULT_DATE_TIME_FORMAT,
    tags: [],
    tintingColours: { ...DEFAULT_TINTING_COLOURS },
    cardBlur: { blur: '4px', blurFocus: '4px' },
    breadcrumb: false,
    textScale: 1,
    autoSortOnLoad: false,
    autoSave: true,
    autoSaveDelayMs: 300,
    backupRetention: 10,
    exportAssetSyntax: 'obsidian',
    exportPathMode: 'filename',
    exportPrefix: 'export_',
    exportDoubleQuoteStyle: 'preserve',
    exportSingleQuoteStyle: 'preserve',
    pdfExport: {
      ...DEFAULT_PDF_EXPORT,
      header: { ...DEFAULT_PDF_EXPORT.header },
      footer: { ...DEFAULT_PDF_EXPORT.footer },
    },
    companionWindow: null,
    readViewOptions: { ...DEFAULT_READ_VIEW_OPTIONS },
    cardViewOptions: { ...DEFAULT_CARD_VIEW_OPTIONS },
    cardSyntax: 'markdown',
    collapsePreviewLines: 3,
    playMode: { ...DEFAULT_PLAY_MODE },
    ai: { ...DEFAULT_AI_SETTINGS, operations: [] },
    countStats: { ...DEFAULT_COUNT_STATS },
    documentTranslation: { ...DEFAULT_DOCUMENT_TRANSLATION, targetLanguages: [] },
    tagColours: { ...DEFAULT_TAG_COLOURS, rules: Object.create(null) },
    storyOrganization: { ...DEFAULT_STORY_ORGANIZATION },
    welcomeScreen: {
      light: { ...DEFAULT_WELCOME_SCREEN.light },
      dark: { ...DEFAULT_WELCOME_SCREEN.dark },
    },
  };
}
