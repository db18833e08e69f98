// Every keyboard shortcut and interaction note of the workspace, in the order the help shows them.
// Texts live under `help.tabs.<topic>.sections.<section>.entries.<entry>`.
import type { ModifierNames } from './modifiers';

/**
 * Where a shortcut is heard. Two shortcuts of one scope never share a key; the text-entry scopes
 * are the ones whose keys work while typing.
 */
export type ShortcutScope =
  | 'global'
  | 'storyMap'
  | 'boardPanel'
  | 'column'
  | 'card'
  | 'selection'
  | 'cardEditor'
  | 'tagSuggestions'
  | 'outline'
  | 'filter'
  | 'zen'
  | 'welcome';

export const TEXT_ENTRY_SCOPES: ReadonlySet<ShortcutScope> = new Set(['cardEditor', 'tagSuggestions', 'filter']);

export type KeyLabels = (names: ModifierNames) => string[];

export interface ShortcutEntry {
  kind: 'shortcut';
  id: string;
  titleKey: string;
  descriptionKey: string;
  keys: KeyLabels;
  scope: ShortcutScope;
  /** False for entries that repeat a shortcut listed elsewhere. */
  showInSettings?: false;
}

export interface NoteEntry {
  kind: 'note';
  id: string;
  titleKey: string;
  descriptionKey: string;
}

export type CatalogueEntry = ShortcutEntry | NoteEntry;

export interface ShortcutSection {
  id: string;
  titleKey: string;
  descriptionKey?: string;
  entries: CatalogueEntry[];
}

export interface ShortcutTopic {
  id: string;
  labelKey: string;
  summaryKey: string;
  sections: ShortcutSection[];
}

export type ShortcutCatalogue = ShortcutTopic[];

// Compact forms, expanded into keyed entries below.
type EntrySpec =
  | { kind: 'shortcut'; id: string; scope: ShortcutScope; keys: KeyLabels; showInSettings?: false }
  | { kind: 'note'; id: string };

const sc = (id: string, scope: ShortcutScope, keys: KeyLabels, showInSettings?: false): EntrySpec => ({
  kind: 'shortcut',
  id,
  scope,
  keys,
  ...(showInSettings === false ? { showInSettings } : {}),
});
const note = (id: string): EntrySpec => ({ kind: 'note', id });
const fixed = (...labels: string[]): KeyLabels => () => labels;

const camel = (id: string) => id.replace(/-([a-z])/g, (_, c: string) => c.toUpperCase());

function topic(id: string, sections: Array<(base: string) => ShortcutSection>): ShortcutTopic {
  const base = `help.tabs.${camel(id)}`;
  return { id, labelKey: `${base}.label`, summaryKey: `${base}.summary`, sections: sections.map((s) => s(base)) };
}

function section(id: string, described: boolean, specs: EntrySpec[]) {
  return (topicBase: string): ShortcutSection => {
    const base = `${topicBase}.sections.${camel(id)}`;
    const entries = specs.map((spec): CatalogueEntry => {
      const keys = { titleKey: `${base}.entries.${spec.id}.title`, descriptionKey: `${base}.entries.${spec.id}.description` };
      if (spec.kind === 'note') return { kind: 'note', id: spec.id, ...keys };
      return { ...spec, ...keys };
    });
    return { id, titleKey: `${base}.title`, ...(described ? { descriptionKey: `${base}.description` } : {}), entries };
  };
}

const ARROWS = ['ArrowUp', 'ArrowDown', 'ArrowLeft', 'ArrowRight'] as const;
const DIRECTIONS = ['Up', 'Down', 'Left', 'Right'] as const;

const outlineNudges = DIRECTIONS.map((d, i) => sc(`outlineNudge${d}`, 'outline', (m) => [`${m.move}+${ARROWS[i]}`]));
const outlineDuplicates = DIRECTIONS.map((d, i) =>
  sc(`outlineDuplicate${d}`, 'outline', (m) => [`Shift+${m.move}+${ARROWS[i]}`]),
);

export const SHORTCUT_CATALOGUE: ShortcutCatalogue = [
  topic('shortcuts', [
    section('story-map', false, [
      sc('storyMapFitAreas', 'storyMap', fixed('Shift+F')),
      sc('storyMapExpandCanvas', 'storyMap', (m) => [`${m.primaryAlt}+1`]),
      sc('storyMapExpandReader', 'storyMap', (m) => [`${m.primaryAlt}+2`]),
      sc('storyMapToggleInspector', 'storyMap', (m) => [`${m.primaryAlt}+3`]),
      sc('storyMapToggleLibrary', 'storyMap', (m) => [`${m.primaryAlt}+4`]),
      sc('storyMapToggleCues', 'storyMap', (m) => [`${m.primaryAlt}+5`]),
      sc('storyMapToggleSets', 'storyMap', (m) => [`${m.primaryAlt}+6`]),
      sc('storyMapToggleCanvas', 'storyMap', (m) => [`${m.primaryAlt}+8`]),
      sc('storyMapToggleReader', 'storyMap', (m) => [`${m.primaryAlt}+9`]),
      sc('storyMapAddSelectionToSet', 'storyMap', (m) => [`${m.primaryAlt}+S`]),
      sc('storyMapRestoreLayout', 'storyMap', fixed('Escape')),
      sc('storyMapUndoLayout', 'storyMap', (m) => [`${m.primaryAlt}+Z`]),
      sc('storyMapRedoLayout', 'storyMap', (m) => [`${m.primaryAlt}+Shift+Z`]),
      sc('storyMapEditCard', 'storyMap', fixed('Enter')),
      sc('storyMapReaderMenu', 'storyMap', fixed('Shift+F10')),
      sc('storyMapAddCard', 'storyMap', fixed('N')),
      sc('storyMapAddDirectional', 'storyMap', (m) => [`${m.alt}+Arrows`]),
      sc('storyMapDuplicateDirectional', 'storyMap', (m) => [`Shift+${m.alt}+Arrows`]),
    ]),
    section('global-shortcuts', true, [
      sc('openCloseHelp', 'global', (m) => ['F1', `${m.primary}+?`]),
      sc('switchBoardPanel', 'global', fixed('Tab')),
      sc('focusFilter', 'global', (m) => [`${m.primary}+F`]),
      sc('openFindReplace', 'global', (m) => [`${m.primaryAlt}+F`]),
      sc('openSettings', 'global', (m) => [`${m.primary}+,`]),
      sc('openCommandPalette', 'global', (m) => [`${m.primary}+Shift+P`]),
      sc('aiDraftCards', 'global', (m) => [`${m.primary}+Shift+I`]),
      sc('toggleAiPanel', 'global', (m) => [`${m.primaryAlt}+7`]),
      sc('clearFilter', 'filter', (m) => [`${m.primary}+Backspace`]),
      sc('saveImmediately', 'global', (m) => [`${m.primary}+S`]),
      sc('undo', 'global', (m) => [`${m.primary}+Z`]),
      sc('redo', 'global', (m) => [`${m.primary}+Shift+Z`]),
      sc('toggleReadView', 'global', (m) => [`${m.primary}+Shift+R`]),
      sc('openNewWindow', 'global', (m) => [`${m.primary}+Shift+N`]),
      sc('toggleStoryMap', 'global', (m) => [`${m.primary}+Shift+M`]),
      sc('openZen', 'global', (m) => [`${m.primary}+Shift+E`]),
      sc('togglePlayMode', 'global', (m) => [`${m.primary}+Shift+Enter`]),
      sc('switchBoardDirectly', 'global', (m) => [`${m.primary}+1...0`]),
      sc('createBoard', 'global', (m) => [`${m.primary}+B`]),
      sc('toggleBoardPanel', 'global', (m) => [`${m.primaryAlt}+B`]),
      sc('toggleOutline', 'global', (m) => [`${m.primaryAlt}+O`]),
      sc('outlineMove', 'outline', (m) => [`${m.alt}+M`]),
      sc('outlineSelect', 'outline', fixed('Shift+Space')),
      sc('outlineRename', 'outline', fixed('Enter', 'F2')),
      ...outlineNudges,
      ...outlineDuplicates,
      sc('createColumn', 'global', fixed('Shift+N')),
    ]),
    section('layout-shortcuts', true, [
      sc('cycleBoardWidth', 'global', (m) => [`${m.primaryAlt}+0`]),
      sc('columnWidthVeryNarrow', 'global', (m) => [`${m.primaryAlt}+V`]),
      sc('columnWidthNarrow', 'global', (m) => [`${m.primaryAlt}+N`]),
      sc('columnWidthNormal', 'global', (m) => [`${m.primaryAlt}+M`]),
      sc('columnWidthWide', 'global', (m) => [`${m.primaryAlt}+W`]),
      note('widthButtons'),
    ]),
  ]),
  topic('navigation', [
    section('zen-nav', true, [
      sc('zenPrevious', 'zen', fixed('ArrowLeft')),
      sc('zenNext', 'zen', fixed('ArrowRight')),
    ]),
    section('board-panel-nav', true, [
      sc('moveBoards', 'boardPanel', fixed('ArrowUp', 'ArrowDown')),
      sc('jumpToColumns', 'boardPanel', fixed('ArrowRight')),
      sc('renameBoard', 'boardPanel', fixed('Enter', 'F2')),
    ]),
    section('column-nav', true, [
      sc('moveAcrossColumns', 'column', fixed('ArrowLeft', 'ArrowRight')),
      sc('jumpIntoCards', 'column', fixed('ArrowDown', 'ArrowUp')),
      sc('jumpToCardExtremes', 'column', (m) => [m.firstCardShortcuts, m.lastCardShortcuts]),
      sc('openFirstCard', 'column', fixed('Enter')),
      sc('jumpToColumnNumber', 'column', fixed('1...9')),
      sc('jumpArchive', 'column', fixed('0')),
    ]),
    section('card-nav', true, [
      sc('moveWithinColumn', 'card', fixed('ArrowUp', 'ArrowDown')),
      sc('pageContent', 'card', fixed('PageUp', 'PageDown')),
      sc('moveAcrossRow', 'card', fixed('ArrowLeft', 'ArrowRight')),
      sc('jumpTopBottom', 'card', (m) => [m.firstCardShortcuts, m.lastCardShortcuts]),
      note('archiveBehavior'),
    ]),
  ]),
  topic('boards-columns', [
    section('board-actions', false, [
      note('addBoardButton'),
      sc('addBoardBelow', 'boardPanel', fixed('N')),
      sc('addBoardAbove', 'boardPanel', (m) => [`${m.alt}+N`]),
      sc('moveBoard', 'boardPanel', (m) => [`${m.move}+ArrowUp`, `${m.move}+ArrowDown`]),
      sc('duplicateBoard', 'boardPanel', (m) => [`Shift+${m.move}+ArrowUp`, `Shift+${m.move}+ArrowDown`]),
      sc('deleteBoard', 'boardPanel', (m) => [`${m.primary}+Delete`, `${m.primary}+Backspace`]),
      note('rememberFocus'),
    ]),
    section('column-actions', false, [
      sc('renameColumn', 'column', fixed('F2')),
      sc('addBottom', 'column', fixed('N')),
      sc('addTop', 'column', (m) => [`${m.alt}+N`]),
      sc('createColumnRight', 'column', fixed('Shift+N')),
      sc('createColumnLeft', 'column', (m) => [`Shift+${m.alt}+N`]),
      sc('moveColumn', 'column', (m) => [`${m.move}+ArrowLeft`, `${m.move}+ArrowRight`]),
      sc('duplicateColumn', 'column', (m) => [`Shift+${m.move}+ArrowLeft`, `Shift+${m.move}+ArrowRight`]),
      sc('deleteEmptyColumn', 'column', (m) => [`${m.primary}+Delete`, `${m.primary}+Backspace`]),
      note('mouseTouchAdd'),
    ]),
  ]),
  topic('cards-editing', [
    section('card-actions', true, [
      sc('editCard', 'card', fixed('Enter', 'Shift+Enter')),
      sc('cutCards', 'card', (m) => [`${m.primary}+X`]),
      sc('copyCardLink', 'card', (m) => [`${m.primary}+Shift+C`]),
      sc('pasteCard', 'card', (m) => [`${m.primary}+V`]),
      sc('groupOrUngroup', 'card', (m) => [`${m.primary}+G`]),
      sc('archiveCard', 'card', fixed('Delete', 'Backspace')),
      sc('deleteCardPermanent', 'card', (m) => [`${m.primary}+Delete`, `${m.primary}+Backspace`]),
      sc('addCardBelow', 'card', fixed('N')),
      sc('addCardAbove', 'card', (m) => [`${m.alt}+N`]),
      sc('returnToColumn', 'card', fixed('Escape')),
      sc('insertCardBelow', 'card', (m) => [`${m.primary}+ArrowDown`]),
      sc('insertCardAbove', 'card', (m) => [`${m.primary}+ArrowUp`]),
      sc('moveToDone', 'card', fixed('X')),
    ]),
    section('move-duplicate', false, [
      sc('moveCardWithin', 'card', (m) => [`${m.move}+ArrowUp`, `${m.move}+ArrowDown`]),
      sc('moveCardAcross', 'card', (m) => [`${m.move}+ArrowLeft`, `${m.move}+ArrowRight`]),
      sc('duplicateCardVertical', 'card', (m) => [`Shift+${m.move}+ArrowUp`, `Shift+${m.move}+ArrowDown`]),
      sc('duplicateCardAcross', 'card', (m) => [`Shift+${m.move}+ArrowLeft`, `Shift+${m.move}+ArrowRight`]),
    ]),
    section('multi-select', false, [
      sc('extendSelection', 'card', fixed('Shift+ArrowUp', 'Shift+ArrowDown')),
      sc('selectColumnCards', 'card', (m) => [`${m.primary}+A`]),
      sc('mergeSelection', 'selection', (m) => [`${m.primary}+M`]),
      sc('copySelection', 'selection', (m) => [`${m.primary}+C`]),
      sc('moveSelection', 'selection', (m) => [`${m.primary}+P`]),
      note('selectionMenuCommands'),
      sc('deleteSelection', 'selection', (m) => [`${m.primary}+Backspace`]),
      sc('clearSelection', 'selection', fixed('Escape')),
    ]),
    section('editing-card-text', false, [
      sc('saveCardEdit', 'cardEditor', fixed('Enter')),
      sc('insertLineBreak', 'cardEditor', fixed('Shift+Enter')),
      sc('moveTextLines', 'cardEditor', (m) => [`${m.alt}+ArrowUp`, `${m.alt}+ArrowDown`]),
      sc('duplicateTextLines', 'cardEditor', (m) => [`Shift+${m.alt}+ArrowUp`, `Shift+${m.alt}+ArrowDown`]),
      sc('splitCard', 'cardEditor', (m) => [`${m.primary}+K`]),
      sc('formatBold', 'cardEditor', (m) => [`${m.primary}+B`]),
      sc('formatItalic', 'cardEditor', (m) => [`${m.primary}+I`]),
      sc('formatUnderline', 'cardEditor', (m) => [`${m.primary}+U`]),
      sc('formatStrikethrough', 'cardEditor', (m) => [`${m.primary}+Shift+X`]),
      sc('formatInlineCode', 'cardEditor', (m) => [`${m.primary}+Shift+C`]),
      sc('formatLink', 'cardEditor', (m) => [`${m.primary}+Shift+K`]),
      sc('pasteCardLink', 'cardEditor', (m) => [`${m.primary}+Shift+V`]),
      sc('dismissCardEdit', 'cardEditor', fixed('Escape')),
      sc('navigateTags', 'tagSuggestions', fixed('ArrowUp', 'ArrowDown', 'Enter')),
      note('markdownNormalize'),
    ]),
  ]),
  topic('filter-search', [
    section('filtering', false, [
      sc('focusFilterInFilterTab', 'filter', (m) => [`${m.primary}+F`], false),
      sc('openFindReplaceInFilterTab', 'filter', (m) => [`${m.primaryAlt}+F`], false),
      sc('tagMode', 'filter', fixed('ArrowUp')),
      sc('textMode', 'filter', fixed('ArrowDown')),
      sc('leaveFilter', 'filter', fixed('Escape')),
      note('toggleFilterButton'),
      note('navigationAlive'),
    ]),
  ]),
  topic('files-view', [
    section('toolbar-actions', false, [
      note('toolbarDiscovery'),
      note('toolbarOptions'),
      note('toolbarIconColors'),
      note('textSizeButtons'),
      note('appZoomButtons'),
      note('collapsePreview'),
      note('sortCards'),
      note('settingsReloadTheme'),
    ]),
    section('file-behavior', false, [
      sc('reopenRecent', 'welcome', fixed('Escape')),
      sc('moveWelcomeButtons', 'welcome', fixed('ArrowLeft / ArrowUp', 'ArrowRight / ArrowDown', 'Home', 'End')),
      note('readOnlyMode'),
      note('conflictHandling'),
      note('archiveCleanup'),
    ]),
  ]),
];

/** Every shortcut entry of the catalogue with its place, in catalogue order. */
export function shortcutEntries(
  catalogue: ShortcutCatalogue = SHORTCUT_CATALOGUE,
): Array<{ topic: ShortcutTopic; section: ShortcutSection; entry: ShortcutEntry }> {
  return catalogue.flatMap((topic) =>
    topic.sections.flatMap((section) =>
      section.entries.flatMap((entry) => (entry.kind === 'shortcut' ? [{ topic, section, entry }] : [])),
    ),
  );
}

const scopes = new Map<string, ShortcutScope>(shortcutEntries().map(({ entry }) => [entry.id, entry.scope]));

export function shortcutScope(id: string): ShortcutScope | undefined {
  return scopes.get(id);
}
