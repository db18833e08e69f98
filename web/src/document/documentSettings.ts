// normalizeDocumentSettings: the one rule set for settings read from a file and for every
// settings update. Each key is cleaned on its own; a missing or bad value takes its default.
import { normalizeAiSettings } from './aiSettings';
import { parseCardSyntaxName } from './cardSyntaxName';
import { normalizeCountStats } from './countStats';
import {
  createDefaultDocumentSettings,
  type CompanionWindowGeometry,
  type DocumentSettings,
} from './documentSettingsModel';
import { normalizeDocumentTranslation } from './documentTranslation';
import { normalizePdfExport } from './pdfExport';
import { normalizePlayMode } from './playModeSettings';
import { normalizeExportQuoteStyle } from './quoteStyles';
import { normalizeStoryCuePreferences, normalizeStoryCues } from './storyCues';
import { normalizeStoryOrganization } from './storyOrganization';
import { normalizeTagColours } from './tagColours';
import { TINT_NAMES, type TintName } from './tints';
import {
  cleanBool,
  cleanHexColour,
  cleanInteger,
  cleanNonBlankText,
  cleanStepped,
  cleanTextList,
  isRecord,
  pick,
  toNumber,
} from './values';
import { normalizeCardViewOptions, normalizeReadViewOptions } from './viewOptions';
import { normalizeWelcomeScreen } from './welcomeScreen';

function cleanLanguage(value: unknown, fallback: DocumentSettings['language']) {
  if (typeof value !== 'string') return fallback;
  const code = value.trim().toLowerCase();
  return code === 'en' || code === 'de' ? code : fallback;
}

function cleanTints(raw: unknown, fallback: Record<TintName, string>): Record<TintName, string> {
  const out = { ...fallback };
  for (const name of TINT_NAMES) out[name] = cleanHexColour(pick(raw, name), fallback[name]);
  return out;
}

const cssLength = /^(?:0|(?:\d+(?:\.\d+)?|\.\d+)(?:px|rem|em))$/;

function cleanBlurLength(value: unknown, fallback: string): string {
  if (value === 0) return '0';
  if (typeof value !== 'string') return fallback;
  const text = value.trim().toLowerCase();
  return cssLength.test(text) ? text : fallback;
}

const textSizeWords: Record<string, number> = { small: 0.9, medium: 1, large: 1.1 };

function cleanTextScale(value: unknown, fallback: number): number {
  if (typeof value === 'string') {
    const word = value.trim().toLowerCase();
    if (Object.prototype.hasOwnProperty.call(textSizeWords, word)) return textSizeWords[word]!;
  }
  return cleanStepped(value, 0.1, 0.8, 1.3, fallback);
}

/** Control characters and the characters that file systems refuse in names. */
const unsafeInFileName = /[\u0000-\u001f\u007f<>:"/\\|?*]/g;

function cleanExportPrefix(value: unknown, fallback: string): string {
  if (typeof value !== 'string') return fallback;
  return value.trim().replace(unsafeInFileName, '').trim();
}

function cleanCompanionWindow(
  raw: unknown,
  fallback: CompanionWindowGeometry | null,
): CompanionWindowGeometry | null {
  if (raw === undefined) return fallback;
  if (!isRecord(raw)) return null;
  const numbers = [pick(raw, 'x'), pick(raw, 'y'), pick(raw, 'width', 'w'), pick(raw, 'height', 'h')];
  if (!numbers.every((n) => typeof n === 'number' && Number.isFinite(n))) return null;
  const [x, y, width, height] = (numbers as number[]).map(Math.round) as [number, number, number, number];
  const sizeOk = (n: number) => n >= 100 && n <= 20000;
  return sizeOk(width) && sizeOk(height) ? { x, y, width, height } : null;
}

function cleanTags(value: unknown, fallback: string[]): string[] {
  return cleanTextList(value) ?? [...fallback];
}

/**
 * A complete `DocumentSettings` from a partial record that may mix front-matter keys
 * (snake_case) and field names (camelCase); where both are given the front-matter key wins.
 */
export function normalizeDocumentSettings(
  partial: unknown,
  defaults: DocumentSettings = createDefaultDocumentSettings(),
): DocumentSettings {
  const raw = isRecord(partial) ? partial : {};
  const d = defaults;

  const appearance = pick(pick(raw, 'appearance'), 'story_map', 'storyMap');
  const handleSizeRaw = pick(appearance, 'handle_size', 'handleSize') ?? pick(pick(raw, 'storyMapAppearance'), 'handleSize');
  const handleSize = toNumber(handleSizeRaw);

  const cardBlur = pick(raw, 'cardBlur');
  const quoteStyle = pick(raw, 'export_quote_style');

  return {
    storyMapAppearance: {
      handleSize:
        typeof handleSizeRaw === 'number' && handleSize !== null
          ? Math.min(32, Math.max(10, Math.round(handleSize)))
          : d.storyMapAppearance.handleSize,
    },
    storyCues: (() => {
      const cues = pick(raw, 'story_cues', 'storyCues');
      return cues === undefined ? normalizeStoryCues(d.storyCues) : normalizeStoryCues(cues);
    })(),
    storyCuePreferences: (() => {
      const prefs = pick(raw, 'story_cue_options', 'storyCuePreferences');
      return prefs === undefined ? { ...d.storyCuePreferences } : normalizeStoryCuePreferences(prefs, d.storyCuePreferences);
    })(),
    language: cleanLanguage(pick(raw, 'language'), d.language),
    dateTimeFormat: cleanNonBlankText(pick(raw, 'date_time', 'dateTimeFormat'), d.dateTimeFormat),
    tags: cleanTags(pick(raw, 'tags'), d.tags),
    tintingColours: cleanTints(
      pick(raw, 'tinting_colours', 'tinting-colours', 'tintingColours'),
      d.tintingColours,
    ),
    cardBlur: {
      blur: cleanBlurLength(pick(raw, 'blur') ?? pick(cardBlur, 'blur'), d.cardBlur.blur),
      blurFocus: cleanBlurLength(
        pick(raw, 'blur_focus') ?? pick(cardBlur, 'blur_focus', 'blurFocus'),
        d.cardBlur.blurFocus,
      ),
    },
    breadcrumb: cleanBool(pick(raw, 'breadcrumb'), d.breadcrumb),
    textScale: cleanTextScale(pick(raw, 'text_size', 'textScale'), d.textScale),
    autoSortOnLoad: cleanBool(pick(raw, 'auto_sort_on_load', 'autoSortOnLoad'), d.autoSortOnLoad),
    autoSave: cleanBool(pick(raw, 'auto_save', 'autoSave'), d.autoSave),
    autoSaveDelayMs: cleanInteger(
      pick(raw, 'auto_save_delay_ms', 'autoSaveDelayMs'),
      300,
      3_600_000,
      d.autoSaveDelayMs,
    ),
    backupRetention: cleanInteger(pick(raw, 'backup_retention', 'backupRetention'), 1, 100, d.backupRetention),
    exportAssetSyntax: (() => {
      const value = pick(raw, 'exportAssetSyntax');
      return value === 'obsidian' || value === 'markdown' || value === 'html' ? value : d.exportAssetSyntax;
    })(),
    exportPathMode: (() => {
      const value = pick(raw, 'exportPathMode');
      return value === 'full' || value === 'relative' || value === 'filename' ? value : d.exportPathMode;
    })(),
    exportPrefix: cleanExportPrefix(pick(raw, 'export_prefix', 'exportPrefix'), d.exportPrefix),
    exportDoubleQuoteStyle: normalizeExportQuoteStyle(
      pick(quoteStyle, 'double_quote_style', 'doubleQuoteStyle') ?? pick(raw, 'exportDoubleQuoteStyle'),
      d.exportDoubleQuoteStyle,
    ),
    exportSingleQuoteStyle: normalizeExportQuoteStyle(
      pick(quoteStyle, 'single_quote_style', 'singleQuoteStyle') ?? pick(raw, 'exportSingleQuoteStyle'),
      d.exportSingleQuoteStyle,
    ),
    pdfExport: normalizePdfExport(pick(raw, 'pdf_export', 'pdfExport'), d.pdfExport),
    companionWindow: cleanCompanionWindow(
      pick(raw, 'companion_window', 'companionWindow'),
      d.companionWindow,
    ),
    readViewOptions: normalizeReadViewOptions(
      pick(raw, 'read_view_options', 'readViewOptions'),
      d.readViewOptions,
    ),
    cardViewOptions: normalizeCardViewOptions(
      pick(raw, 'card_view_options', 'cardViewOptions'),
      d.cardViewOptions,
    ),
    cardSyntax: parseCardSyntaxName(pick(raw, 'card_syntax', 'cardSyntax')) ?? d.cardSyntax,
    collapsePreviewLines: cleanInteger(
      pick(raw, 'collapse_preview_lines', 'collapsePreviewLines'),
      1,
      12,
      d.collapsePreviewLines,
    ),
    playMode: normalizePlayMode(pick(raw, 'play_mode', 'playMode'), d.playMode),
    ai: normalizeAiSettings(pick(raw, 'ai'), d.ai),
    countStats: normalizeCountStats(pick(raw, 'count_stats', 'countStats'), d.countStats),
    documentTranslation: normalizeDocumentTranslation(
      pick(raw, 'document_translation', 'documentTranslation'),
      d.documentTranslation,
    ),
    tagColours: normalizeTagColours(pick(raw, 'tag_colours', 'tagColours'), d.tagColours),
    storyOrganization: normalizeStoryOrganization(
      pick(raw, 'story_organization', 'storyOrganization'),
      d.storyOrganization,
    ),
    welcomeScreen: normalizeWelcomeScreen(pick(raw, 'welcome_screen', 'welcomeScreen'), d.welcomeScreen),
  };
}
