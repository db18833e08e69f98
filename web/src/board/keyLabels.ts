// Key labels shown beside menu entries: glyphs on Apple platforms, "Ctrl+", "Alt+" and "Shift+"
// elsewhere.
import { isApplePlatform } from '../shortcuts';

export interface KeyCombo {
  primary?: boolean;
  alt?: boolean;
  shift?: boolean;
  key: string;
}

const APPLE_KEYS: Record<string, string> = { Backspace: '⌫', ArrowLeft: '←', ArrowRight: '→', ArrowUp: '↑', ArrowDown: '↓' };
const OTHER_KEYS: Record<string, string> = { ArrowLeft: '←', ArrowRight: '→', ArrowUp: '↑', ArrowDown: '↓' };

export function keyLabel(combo: KeyCombo, apple: boolean = isApplePlatform()): string {
  if (apple) {
    return `${combo.shift ? '⇧' : ''}${combo.alt ? '⌥' : ''}${combo.primary ? '⌘' : ''}${APPLE_KEYS[combo.key] ?? combo.key}`;
  }
  const parts: string[] = [];
  if (combo.primary) parts.push('Ctrl');
  if (combo.alt) parts.push('Alt');
  if (combo.shift) parts.push('Shift');
  parts.push(OTHER_KEYS[combo.key] ?? combo.key);
  return parts.join('+');
}
