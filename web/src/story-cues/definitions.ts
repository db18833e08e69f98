// The cue types in force and the texts and checks of their settings.
import { BUILT_IN_CUE_COLOURS, type StoryCueDefinition } from '../document/storyCues';
import type { CueDefinitions } from './types';

/** The built-in types overlaid with the document's own. */
export function cueTypesInForce(documentCues: Readonly<Record<string, StoryCueDefinition>> | null | undefined): CueDefinitions {
  const out: Record<string, StoryCueDefinition> = {};
  for (const [name, color] of Object.entries(BUILT_IN_CUE_COLOURS)) out[name] = { color };
  for (const [name, definition] of Object.entries(documentCues ?? {})) out[name] = { ...definition };
  return out;
}

export const CUE_TYPE_PATTERN = /^[A-Z][A-Z0-9_]*$/;
export const RESERVED_CUE_TYPES: readonly string[] = ['GRP', 'END'];

/** A custom type name the settings accept: upper case, not reserved, not taken yet. */
export function isValidCueTypeName(name: string, taken: Iterable<string> = []): boolean {
  if (!CUE_TYPE_PATTERN.test(name) || RESERVED_CUE_TYPES.includes(name)) return false;
  for (const other of taken) if (other === name) return false;
  return true;
}

/** Translation keys of the settings texts (`storyCues.settings.*`). */
export const STORY_CUE_SETTINGS_TEXTS = {
  hint: 'storyCues.settings.hint',
  invalidType: 'storyCues.settings.invalidType',
  exportModes: { comments: 'storyCues.settings.exportModes.comments', text: 'storyCues.settings.exportModes.text', omit: 'storyCues.settings.exportModes.omit' },
  showInPlay: 'storyCues.settings.showInPlay',
  preview: 'storyCues.settings.preview',
} as const;
