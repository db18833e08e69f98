// The document-level keys of the front matter, in the writer's order and with its omissions.
import { aiSettingsToYaml } from './aiSettings';
import { countStatsToYaml } from './countStats';
import type { DocumentSettings } from './documentSettingsModel';
import { documentTranslationToYaml } from './documentTranslation';
import { pdfExportToYaml } from './pdfExport';
import { playModeToYaml } from './playModeSettings';
import { storyCuePreferencesToYaml, storyCuesToYaml } from './storyCues';
import { storyOrganizationToYaml } from './storyOrganization';
import { tagColoursToYaml } from './tagColours';
import { TINT_NAMES } from './tints';
import type { RawRecord } from './values';
import {
  cardViewOptionsAreDefault,
  cardViewOptionsToYaml,
  readViewOptionsToYaml,
} from './viewOptions';
import { welcomeScreenToYaml } from './welcomeScreen';

/** Top-level keys the reader takes from a file; any other key of the front matter is ignored. */
export const DOCUMENT_SETTING_KEYS: ReadonlySet<string> = new Set([
  'appearance',
  'language',
  'date_time',
  'tags',
  'tinting_colours',
  'tinting-colours',
  'blur',
  'blur_focus',
  'breadcrumb',
  'text_size',
  'auto_sort_on_load',
  'auto_save',
  'auto_save_delay_ms',
  'backup_retention',
  'export_prefix',
  'export_quote_style',
  'pdf_export',
  'read_view_options',
  'card_view_options',
  'card_syntax',
  'collapse_preview_lines',
  'welcome_screen',
  'companion_window',
  'ai',
  'play_mode',
  'story_cues',
  'story_cue_options',
  'story_organization',
  'count_stats',
  'document_translation',
  'tag_colours',
]);

/**
 * The document keys between `file_open` and `boards`, which the front-matter writer adds.
 * Values that are optional in the file are left out when they hold their defaults.
 */
export function documentSettingsToYaml(s: DocumentSettings): RawRecord {
  const out: RawRecord = {};
  out.appearance = { story_map: { handle_size: s.storyMapAppearance.handleSize } };
  out.language = s.language;
  out.date_time = s.dateTimeFormat;
  out.tags = [...s.tags];
  const tints: RawRecord = {};
  for (const name of TINT_NAMES) tints[name] = s.tintingColours[name];
  out.tinting_colours = tints;
  out.blur = s.cardBlur.blur;
  out.blur_focus = s.cardBlur.blurFocus;
  out.breadcrumb = s.breadcrumb;
  out.text_size = s.textScale;
  out.auto_sort_on_load = s.autoSortOnLoad;
  out.auto_save = s.autoSave;
  out.auto_save_delay_ms = s.autoSaveDelayMs;
  out.backup_retention = s.backupRetention;
  out.export_prefix = s.exportPrefix;
  out.export_quote_style = {
    double_quote_style: s.exportDoubleQuoteStyle,
    single_quote_style: s.exportSingleQuoteStyle,
  };
  out.pdf_export = pdfExportToYaml(s.pdfExport);
  out.read_view_options = readViewOptionsToYaml(s.readViewOptions);
  if (!cardViewOptionsAreDefault(s.cardViewOptions)) {
    out.card_view_options = cardViewOptionsToYaml(s.cardViewOptions);
  }
  out.card_syntax = s.cardSyntax;
  out.collapse_preview_lines = s.collapsePreviewLines;
  out.welcome_screen = welcomeScreenToYaml(s.welcomeScreen);
  if (s.companionWindow !== null) {
    const { x, y, width, height } = s.companionWindow;
    out.companion_window = { x, y, width, height };
  }
  const optional: [string, RawRecord | null][] = [
    ['ai', aiSettingsToYaml(s.ai)],
    ['play_mode', playModeToYaml(s.playMode)],
    ['story_cues', storyCuesToYaml(s.storyCues)],
    ['story_cue_options', storyCuePreferencesToYaml(s.storyCuePreferences)],
    ['story_organization', storyOrganizationToYaml(s.storyOrganization)],
    ['count_stats', countStatsToYaml(s.countStats)],
    ['document_translation', documentTranslationToYaml(s.documentTranslation)],
    ['tag_colours', tagColoursToYaml(s.tagColours)],
  ];
  for (const [key, value] of optional) if (value !== null) out[key] = value;
  return out;
}
