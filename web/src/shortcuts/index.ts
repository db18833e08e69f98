// The shortcut catalogue, key matching by shortcut id and key labels per platform.
export {
  SHORTCUT_CATALOGUE,
  TEXT_ENTRY_SCOPES,
  shortcutEntries,
  shortcutScope,
  type CatalogueEntry,
  type KeyLabels,
  type NoteEntry,
  type ShortcutCatalogue,
  type ShortcutEntry,
  type ShortcutScope,
  type ShortcutSection,
  type ShortcutTopic,
} from './catalogue';
export { getModifierNames, isApplePlatform, isMoveModifier, isPrimaryModifier, type ModifierNames } from './modifiers';
export { belongsToTextEntry, matchesShortcut, MATCHABLE_SHORTCUT_IDS, type MatchOptions, type ShortcutKeyEvent } from './matchesShortcut';
export {
  descriptionValues,
  listShortcutsForSettings,
  shortcutAriaKeys,
  shortcutKeysById,
  shortcutLabel,
  type FlatShortcut,
  type Translate,
} from './labels';
export { boardIndexFromDigit, columnGlyphIndex, plainDigit, shortcutGlyph } from './digits';
export { FILE_DRAFT_EDITOR_ATTRIBUTE, isTextEntryElement, isTypingEvent } from './textEntry';
