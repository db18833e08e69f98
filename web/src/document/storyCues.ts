// The document's own story cue types (`story_cues`) and cue preferences (`story_cue_options`).
import { emptyRecord, isRecord, isTrue, pick, type RawRecord } from './values';

export interface StoryCueDefinition {
  color: string;
  label?: string;
}

export type StoryCueExportMode = 'comments' | 'text' | 'omit';

export interface StoryCuePreferences {
  showInPlay: boolean;
  exportMode: StoryCueExportMode;
}

export const BUILT_IN_CUE_COLOURS: Readonly<Record<string, string>> = Object.freeze({
  BG: '#159a9c',
  SND: '#9b59d0',
  TK: '#b47b24',
});

export const DEFAULT_STORY_CUE_PREFERENCES: Readonly<StoryCuePreferences> = Object.freeze({
  showInPlay: false,
  exportMode: 'comments',
});

const cueTypeName = /^[A-Z][A-Z0-9_]*$/;
const reserved = new Set(['GRP', 'END']);
const sixDigitColour = /^#[0-9a-f]{6}$/i;

export function normalizeStoryCues(raw: unknown): Record<string, StoryCueDefinition> {
  const result = emptyRecord<StoryCueDefinition>();
  if (!isRecord(raw)) return result;
  for (const [name, value] of Object.entries(raw)) {
    if (!cueTypeName.test(name) || reserved.has(name) || !isRecord(value)) continue;
    const colour = pick(value, 'color');
    const builtIn = Object.prototype.hasOwnProperty.call(BUILT_IN_CUE_COLOURS, name)
      ? BUILT_IN_CUE_COLOURS[name]
      : undefined;
    const kept =
      typeof colour === 'string' && sixDigitColour.test(colour.trim())
        ? colour.trim().toLowerCase()
        : builtIn;
    if (kept === undefined) continue;
    const definition: StoryCueDefinition = { color: kept };
    const label = pick(value, 'label');
    if (typeof label === 'string') {
      const cleaned = label.replace(/\r\n|\r|\n/g, ' ').trim();
      if (cleaned !== '') definition.label = cleaned;
    }
    result[name] = definition;
  }
  return result;
}

export function normalizeStoryCuePreferences(
  raw: unknown,
  fallback: StoryCuePreferences = DEFAULT_STORY_CUE_PREFERENCES,
): StoryCuePreferences {
  if (!isRecord(raw)) return { ...fallback };
  const mode = pick(raw, 'export_mode', 'exportMode');
  return {
    showInPlay: isTrue(pick(raw, 'show_in_play', 'showInPlay')),
    exportMode: mode === 'text' || mode === 'omit' ? mode : 'comments',
  };
}

export function storyCuesToYaml(cues: Record<string, StoryCueDefinition>): RawRecord | null {
  const names = Object.keys(cues);
  if (names.length === 0) return null;
  const out: RawRecord = {};
  for (const name of names) {
    const cue = cues[name]!;
    out[name] = cue.label !== undefined ? { color: cue.color, label: cue.label } : { color: cue.color };
  }
  return out;
}

export function storyCuePreferencesToYaml(prefs: StoryCuePreferences): RawRecord | null {
  if (!prefs.showInPlay && prefs.exportMode === 'comments') return null;
  return { show_in_play: prefs.showInPlay, export_mode: prefs.exportMode };
}
