// Matching a key event against a shortcut of the catalogue by its id. Keyboard handlers test keys
// only through this, so one table decides what each shortcut is on each platform.
import { shortcutScope, TEXT_ENTRY_SCOPES } from './catalogue';
import { isApplePlatform, isMoveModifier, isPrimaryModifier } from './modifiers';
import { isTypingEvent } from './textEntry';

export interface ShortcutKeyEvent {
  key: string;
  code?: string;
  ctrlKey: boolean;
  metaKey: boolean;
  altKey: boolean;
  shiftKey: boolean;
  target?: EventTarget | null;
}

export interface MatchOptions {
  /** The platform to judge by; this window's when left out. */
  apple?: boolean;
}

type Matcher = (e: ShortcutKeyEvent, apple: boolean) => boolean;

const lower = (e: ShortcutKeyEvent) => (e.key ?? '').toLowerCase();
const noModifier = (e: ShortcutKeyEvent) => !e.ctrlKey && !e.metaKey && !e.altKey && !e.shiftKey;
const codeOrKey = (e: ShortcutKeyEvent, code: string, key: string) => e.code === code || lower(e) === key;
// The key counts only when the event has no code (older engines, synthetic events).
const codeOrBareKey = (e: ShortcutKeyEvent, code: string, key: string) =>
  e.code === code || (!e.code && lower(e) === key);

const primaryLetter = (letter: string): Matcher => (e, apple) =>
  isPrimaryModifier(e, apple) && !e.shiftKey && !e.altKey && lower(e) === letter;
const primaryShiftLetter = (letter: string): Matcher => (e, apple) =>
  isPrimaryModifier(e, apple) && e.shiftKey && !e.altKey && lower(e) === letter;
const primaryAlt = (e: ShortcutKeyEvent, apple: boolean) => isPrimaryModifier(e, apple) && e.altKey;
const primaryAltCode = (code: string, key: string, codeOnly = false): Matcher => (e, apple) =>
  primaryAlt(e, apple) && !e.shiftKey && (codeOnly ? e.code === code : codeOrBareKey(e, code, key));

// The move and duplicate family: the move modifier alone (with Shift exactly for duplicates), and
// neither Ctrl nor Meta, so it never meets the primary modifier's shortcuts on any platform.
const moveFamily = (keys: readonly string[], shift: boolean): Matcher => (e, apple) =>
  isMoveModifier(e, apple) && !e.ctrlKey && !e.metaKey && e.shiftKey === shift && keys.includes(e.key);

const UP_DOWN = ['ArrowUp', 'ArrowDown'] as const;
const LEFT_RIGHT = ['ArrowLeft', 'ArrowRight'] as const;

const MATCHERS: Record<string, Matcher> = {
  focusFilter: primaryLetter('f'),
  saveImmediately: primaryLetter('s'),
  undo: primaryLetter('z'),
  createBoard: primaryLetter('b'),
  selectColumnCards: primaryLetter('a'),
  pasteCard: primaryLetter('v'),
  cutCards: primaryLetter('x'),
  copySelection: primaryLetter('c'),
  mergeSelection: primaryLetter('m'),
  groupOrUngroup: primaryLetter('g'),
  moveSelection: primaryLetter('p'),
  splitCard: primaryLetter('k'),
  formatBold: primaryLetter('b'),
  formatItalic: primaryLetter('i'),
  formatUnderline: primaryLetter('u'),

  openCommandPalette: primaryShiftLetter('p'),
  aiDraftCards: primaryShiftLetter('i'),
  redo: primaryShiftLetter('z'),
  toggleReadView: primaryShiftLetter('r'),
  openNewWindow: primaryShiftLetter('n'),
  copyCardLink: primaryShiftLetter('c'),
  pasteCardLink: primaryShiftLetter('v'),
  formatStrikethrough: primaryShiftLetter('x'),
  formatInlineCode: primaryShiftLetter('c'),
  formatLink: primaryShiftLetter('k'),

  toggleStoryMap: (e, apple) => isPrimaryModifier(e, apple) && e.shiftKey && !e.altKey && codeOrKey(e, 'KeyM', 'm'),
  openZen: (e, apple) => isPrimaryModifier(e, apple) && e.shiftKey && !e.altKey && codeOrKey(e, 'KeyE', 'e'),
  togglePlayMode: (e, apple) => isPrimaryModifier(e, apple) && e.shiftKey && !e.altKey && e.key === 'Enter',

  openCloseHelp: (e, apple) =>
    e.key === 'F1' ||
    (isPrimaryModifier(e, apple) &&
      !e.altKey &&
      (e.key === '?' || (e.shiftKey && (e.key === '/' || e.code === 'Slash')))),
  openSettings: (e, apple) =>
    isPrimaryModifier(e, apple) && !e.shiftKey && !e.altKey && (e.key === ',' || e.code === 'Comma'),

  clearFilter: (e, apple) => isPrimaryModifier(e, apple) && !e.shiftKey && !e.altKey && e.key === 'Backspace',
  deleteSelection: (e, apple) => isPrimaryModifier(e, apple) && !e.shiftKey && !e.altKey && e.key === 'Backspace',
  insertCardAbove: (e, apple) => isPrimaryModifier(e, apple) && !e.shiftKey && !e.altKey && e.key === 'ArrowUp',
  insertCardBelow: (e, apple) => isPrimaryModifier(e, apple) && !e.shiftKey && !e.altKey && e.key === 'ArrowDown',

  deleteEmptyColumn: (e, apple) => isPrimaryModifier(e, apple) && (e.key === 'Delete' || e.key === 'Backspace'),
  deleteCardPermanent: (e, apple) => isPrimaryModifier(e, apple) && (e.key === 'Delete' || e.key === 'Backspace'),
  deleteBoard: (e, apple) => isPrimaryModifier(e, apple) && (e.key === 'Delete' || e.key === 'Backspace'),

  openFindReplace: primaryAltCode('KeyF', 'f'),
  toggleOutline: primaryAltCode('KeyO', 'o'),
  storyMapAddSelectionToSet: primaryAltCode('KeyS', 's'),
  storyMapExpandCanvas: primaryAltCode('Digit1', '1'),
  storyMapExpandReader: primaryAltCode('Digit2', '2'),
  storyMapToggleInspector: primaryAltCode('Digit3', '3'),
  storyMapToggleLibrary: primaryAltCode('Digit4', '4'),
  storyMapToggleCues: primaryAltCode('Digit5', '5'),
  storyMapToggleSets: primaryAltCode('Digit6', '6'),
  toggleAiPanel: primaryAltCode('Digit7', '7'),
  storyMapToggleCanvas: primaryAltCode('Digit8', '8'),
  storyMapToggleReader: primaryAltCode('Digit9', '9'),

  // Option changes the character a key gives on Apple keyboards: only the physical key counts.
  toggleBoardPanel: primaryAltCode('KeyB', 'b', true),
  cycleBoardWidth: primaryAltCode('Digit0', '0', true),
  columnWidthVeryNarrow: primaryAltCode('KeyV', 'v', true),
  columnWidthNarrow: primaryAltCode('KeyN', 'n', true),
  columnWidthNormal: primaryAltCode('KeyM', 'm', true),
  columnWidthWide: primaryAltCode('KeyW', 'w', true),

  storyMapUndoLayout: (e, apple) => primaryAlt(e, apple) && !e.shiftKey && codeOrKey(e, 'KeyZ', 'z'),
  storyMapRedoLayout: (e, apple) => primaryAlt(e, apple) && e.shiftKey && codeOrKey(e, 'KeyZ', 'z'),
  storyMapFitAreas: (e) => e.shiftKey && !e.altKey && !e.ctrlKey && !e.metaKey && codeOrKey(e, 'KeyF', 'f'),
  storyMapReaderMenu: (e) =>
    !e.metaKey && !e.ctrlKey && !e.altKey && (e.key === 'ContextMenu' || (e.shiftKey && e.key === 'F10')),

  outlineMove: (e) => e.altKey && !e.metaKey && !e.ctrlKey && !e.shiftKey && codeOrBareKey(e, 'KeyM', 'm'),
  outlineSelect: (e) => e.shiftKey && !e.altKey && !e.metaKey && !e.ctrlKey && (e.code === 'Space' || e.key === ' '),
  outlineRename: (e) => noModifier(e) && (e.key === 'Enter' || e.key === 'F2'),
  outlineNudgeUp: moveFamily(['ArrowUp'], false),
  outlineNudgeDown: moveFamily(['ArrowDown'], false),
  outlineNudgeLeft: moveFamily(['ArrowLeft'], false),
  outlineNudgeRight: moveFamily(['ArrowRight'], false),
  outlineDuplicateUp: moveFamily(['ArrowUp'], true),
  outlineDuplicateDown: moveFamily(['ArrowDown'], true),
  outlineDuplicateLeft: moveFamily(['ArrowLeft'], true),
  outlineDuplicateRight: moveFamily(['ArrowRight'], true),

  moveCardWithin: moveFamily(UP_DOWN, false),
  moveCardAcross: moveFamily(LEFT_RIGHT, false),
  duplicateCardVertical: moveFamily(UP_DOWN, true),
  duplicateCardAcross: moveFamily(LEFT_RIGHT, true),
  moveColumn: moveFamily(LEFT_RIGHT, false),
  duplicateColumn: moveFamily(LEFT_RIGHT, true),
  moveBoard: moveFamily(UP_DOWN, false),
  duplicateBoard: moveFamily(UP_DOWN, true),

  createColumn: (e) => e.shiftKey && !e.ctrlKey && !e.metaKey && !e.altKey && e.code === 'KeyN',
  createColumnRight: (e) => e.shiftKey && !e.ctrlKey && !e.metaKey && !e.altKey && e.code === 'KeyN',
  createColumnLeft: (e) => e.shiftKey && e.altKey && !e.ctrlKey && !e.metaKey && e.code === 'KeyN',
  addBottom: (e) => noModifier(e) && e.code === 'KeyN',
  addCardBelow: (e) => noModifier(e) && e.code === 'KeyN',
  addTop: (e) => e.altKey && !e.ctrlKey && !e.metaKey && !e.shiftKey && e.code === 'KeyN',
  addCardAbove: (e) => e.altKey && !e.ctrlKey && !e.metaKey && !e.shiftKey && e.code === 'KeyN',

  moveToDone: (e) => noModifier(e) && lower(e) === 'x',
  archiveCard: (e) => noModifier(e) && (e.key === 'Backspace' || e.key === 'Delete'),
  clearSelection: (e) => noModifier(e) && e.key === 'Escape',
  renameColumn: (e) => noModifier(e) && e.key === 'F2',
  zenPrevious: (e) => noModifier(e) && e.key === 'ArrowLeft',
  zenNext: (e) => noModifier(e) && e.key === 'ArrowRight',
};

/** Ids that `matchesShortcut` can answer for; any other id never matches. */
export const MATCHABLE_SHORTCUT_IDS: readonly string[] = Object.keys(MATCHERS);

const FUNCTION_KEY = /^F([1-9]|1[0-9]|2[0-4])$/;
const TEXT_LETTERS = new Set(['a', 'b', 'g']);
const TEXT_LETTER_CODES = new Set(['KeyA', 'KeyB', 'KeyG']);

/**
 * Keys a text field or editor needs for itself: any key typed without Ctrl, Meta or Alt (function
 * keys aside, which type nothing), Home and End, and select-all, bold and find-next.
 */
function keepsForTyping(e: ShortcutKeyEvent, apple: boolean): boolean {
  if (e.key === 'Home' || e.key === 'End') return true;
  if (!e.ctrlKey && !e.metaKey && !e.altKey) return !FUNCTION_KEY.test(e.key);
  return (
    isPrimaryModifier(e, apple) &&
    !e.altKey &&
    (TEXT_LETTERS.has(lower(e)) || (e.code !== undefined && TEXT_LETTER_CODES.has(e.code)))
  );
}

/**
 * Whether the key belongs to the text field or editor it was typed in. Handlers that test keys of
 * their own (not through `matchesShortcut`) give way to typing with this.
 */
export function belongsToTextEntry(event: ShortcutKeyEvent, options: MatchOptions = {}): boolean {
  return keepsForTyping(event, options.apple ?? isApplePlatform()) && isTypingEvent(event);
}

export function matchesShortcut(event: ShortcutKeyEvent, id: string, options: MatchOptions = {}): boolean {
  const matcher = MATCHERS[id];
  if (!matcher) return false;
  const apple = options.apple ?? isApplePlatform();
  if (!matcher(event, apple)) return false;
  // Shortcuts of the board, the cards and the window give way while the writer is typing.
  const scope = shortcutScope(id);
  if (scope !== undefined && !TEXT_ENTRY_SCOPES.has(scope) && belongsToTextEntry(event, { apple })) return false;
  return true;
}
