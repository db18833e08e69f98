// Which modifier a key event holds, and how modifiers are named in key labels on this platform.
// Apple platforms say Cmd and Option, the others Ctrl and Alt.
import { isApplePlatform as isApplePlatformName, PLATFORM } from '../windows/platform';

export interface ModifierNames {
  primary: string;
  alt: string;
  /** The modifier of the move and duplicate family: Option on Apple platforms, Alt elsewhere. */
  move: string;
  peek: string;
  primaryAlt: string;
  firstCardShortcuts: string;
  lastCardShortcuts: string;
}

export type ModifierEvent = Pick<KeyboardEvent, 'ctrlKey' | 'metaKey' | 'altKey' | 'shiftKey'>;

const APPLE_BROWSER = /Mac|iPhone|iPad|iPod/;

function browserPlatform(): string {
  return typeof navigator === 'undefined' ? '' : (navigator.platform ?? '');
}

/** Whether this window runs on an Apple platform, by the shell's platform or the browser's. */
export function isApplePlatform(): boolean {
  return isApplePlatformName(PLATFORM) || APPLE_BROWSER.test(browserPlatform());
}

/** Cmd on Apple platforms, Ctrl elsewhere. */
export function isPrimaryModifier(event: ModifierEvent, apple: boolean = isApplePlatform()): boolean {
  return apple ? event.metaKey : event.ctrlKey;
}

/**
 * Option on Apple platforms and Alt elsewhere. Ctrl is the primary modifier off Apple platforms, so
 * a Ctrl move modifier there would make "move card" and "insert card" the same Ctrl+Arrow key.
 */
export function isMoveModifier(event: ModifierEvent, _apple: boolean = isApplePlatform()): boolean {
  return event.altKey;
}

const APPLE_NAMES: ModifierNames = {
  primary: 'Cmd',
  alt: 'Option',
  move: 'Option',
  peek: 'Cmd',
  primaryAlt: 'Cmd+Option',
  firstCardShortcuts: 'Home / Cmd+ArrowLeft',
  lastCardShortcuts: 'End / Cmd+ArrowRight',
};

const OTHER_NAMES: ModifierNames = {
  primary: 'Ctrl',
  alt: 'Alt',
  move: 'Alt',
  peek: 'Ctrl',
  primaryAlt: 'Ctrl+Alt',
  firstCardShortcuts: 'Home',
  lastCardShortcuts: 'End',
};

export function getModifierNames(apple: boolean = isApplePlatform()): ModifierNames {
  return apple ? APPLE_NAMES : OTHER_NAMES;
}
