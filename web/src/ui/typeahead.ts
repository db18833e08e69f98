// Jumping to a menu entry by typing the start of its label.

export const TYPEAHEAD_WINDOW_MS = 700;

export interface TypeaheadState {
  text: string;
  /** When the last letter was typed. */
  at: number;
}

export const EMPTY_TYPEAHEAD: TypeaheadState = { text: '', at: -Infinity };

export interface TypeaheadResult {
  state: TypeaheadState;
  /** The entry to focus, or null when no label matches. */
  index: number | null;
}

/**
 * Letters typed in quick succession build one prefix; typing the same single letter again
 * moves on to the next entry with that letter instead of looking for a doubled letter.
 */
export function typeahead(
  previous: TypeaheadState,
  letter: string,
  now: number,
  labels: readonly string[],
  focused: number,
): TypeaheadResult {
  const char = letter.toLocaleLowerCase();
  const continuing = now - previous.at <= TYPEAHEAD_WINDOW_MS;
  let text = continuing ? previous.text + char : char;
  const repeatsOneLetter = text.length > 1 && [...text].every((c) => c === char);
  if (repeatsOneLetter) text = char;
  const state = { text, at: now };
  if (labels.length === 0) return { state, index: null };
  // A longer prefix may still fit the focused entry; a fresh letter looks past it.
  const first = text.length > 1 ? Math.max(0, focused) : focused + 1;
  for (let step = 0; step < labels.length; step++) {
    const index = (((first + step) % labels.length) + labels.length) % labels.length;
    if (labels[index]!.toLocaleLowerCase().startsWith(text)) return { state, index };
  }
  return { state, index: null };
}
