import { describe, expect, it } from 'vitest';
import { SHORTCUT_CATALOGUE, shortcutEntries, type ShortcutCatalogue } from './catalogue';
import { MATCHABLE_SHORTCUT_IDS, matchesShortcut, type ShortcutKeyEvent } from './matchesShortcut';
import { getModifierNames, type ModifierNames } from './modifiers';

const PLATFORMS = [
  { name: 'Apple', apple: true },
  { name: 'Linux', apple: false },
];

const MODIFIER_WORDS: Record<string, 'ctrl' | 'meta' | 'alt' | 'shift'> = {
  cmd: 'meta',
  ctrl: 'ctrl',
  option: 'alt',
  alt: 'alt',
  shift: 'shift',
};

const ARROW_KEYS = ['ArrowUp', 'ArrowDown', 'ArrowLeft', 'ArrowRight'];

interface Chord {
  modifiers: Set<'ctrl' | 'meta' | 'alt' | 'shift'>;
  key: string;
}

// One label ("Shift+Alt+Arrows", "Home / Cmd+ArrowLeft", "1...9") as every chord it stands for.
function chordsOf(label: string): Chord[] {
  return label.split(' / ').flatMap((alternative) => {
    const parts = alternative.split('+');
    const key = parts.pop()!;
    const modifiers = new Set(parts.map((p) => MODIFIER_WORDS[p.toLowerCase()]!));
    let keys = [key];
    if (key === 'Arrows') keys = ARROW_KEYS;
    else if (key === '1...9') keys = ['1', '2', '3', '4', '5', '6', '7', '8', '9'];
    else if (key === '1...0') keys = ['0', '1', '2', '3', '4', '5', '6', '7', '8', '9'];
    return keys.map((k) => ({ modifiers, key: k }));
  });
}

const chordText = (c: Chord) => [...[...c.modifiers].sort(), c.key.toLowerCase()].join('+');

function findCollisions(catalogue: ShortcutCatalogue, names: ModifierNames): string[] {
  const owners = new Map<string, string>();
  const collisions: string[] = [];
  for (const { entry } of shortcutEntries(catalogue)) {
    const own = new Set(entry.keys(names).flatMap(chordsOf).map(chordText));
    for (const chord of own) {
      const slot = `${entry.scope} ${chord}`;
      const owner = owners.get(slot);
      if (owner !== undefined && owner !== entry.id) collisions.push(`${slot}: ${owner} and ${entry.id}`);
      else owners.set(slot, entry.id);
    }
  }
  return collisions;
}

function codeFor(key: string): string {
  if (/^[a-z]$/i.test(key)) return `Key${key.toUpperCase()}`;
  if (/^[0-9]$/.test(key)) return `Digit${key}`;
  return ({ ' ': 'Space', ',': 'Comma', '?': 'Slash', '/': 'Slash' } as Record<string, string>)[key] ?? key;
}

// The key event a writer produces for a chord.
function eventOf(chord: Chord): ShortcutKeyEvent {
  const named = chord.key === 'Space' ? ' ' : chord.key;
  const key = /^[A-Z]$/.test(named) ? (chord.modifiers.has('shift') ? named : named.toLowerCase()) : named;
  return {
    key,
    code: codeFor(key),
    ctrlKey: chord.modifiers.has('ctrl'),
    metaKey: chord.modifiers.has('meta'),
    altKey: chord.modifiers.has('alt'),
    // "?" is typed with Shift.
    shiftKey: chord.modifiers.has('shift') || key === '?',
    target: null,
  };
}

describe('the shortcut catalogue', () => {
  it.each(PLATFORMS)('gives no two shortcuts of one scope the same key on $name', ({ apple }) => {
    expect(findCollisions(SHORTCUT_CATALOGUE, getModifierNames(apple))).toEqual([]);
  });

  it('finds the clash a Ctrl move modifier would cause on Linux', () => {
    const ctrlMove = { ...getModifierNames(false), move: 'Ctrl' };
    expect(findCollisions(SHORTCUT_CATALOGUE, ctrlMove)).toContain(
      'card ctrl+arrowup: insertCardAbove and moveCardWithin',
    );
  });

  it.each(PLATFORMS)('matches every listed key of a matchable shortcut to that shortcut on $name', ({ apple }) => {
    const names = getModifierNames(apple);
    const misses: string[] = [];
    for (const { entry } of shortcutEntries()) {
      if (!MATCHABLE_SHORTCUT_IDS.includes(entry.id)) continue;
      for (const chord of entry.keys(names).flatMap(chordsOf)) {
        if (!matchesShortcut(eventOf(chord), entry.id, { apple })) misses.push(`${entry.id} ${chordText(chord)}`);
      }
    }
    expect(misses).toEqual([]);
  });

  it.each(PLATFORMS)('lets no key of one shortcut trigger another of its scope on $name', ({ apple }) => {
    const names = getModifierNames(apple);
    const entries = shortcutEntries().map((e) => e.entry);
    const clashes: string[] = [];
    for (const a of entries) {
      for (const chord of a.keys(names).flatMap(chordsOf)) {
        for (const b of entries) {
          if (b.id === a.id || b.scope !== a.scope) continue;
          if (matchesShortcut(eventOf(chord), b.id, { apple })) clashes.push(`${chordText(chord)}: ${a.id} hits ${b.id}`);
        }
      }
    }
    expect(clashes).toEqual([]);
  });

  it('keys each text by its topic, section and entry', () => {
    const section = SHORTCUT_CATALOGUE.find((t) => t.id === 'boards-columns')!.sections[1]!;
    expect(section.titleKey).toBe('help.tabs.boardsColumns.sections.columnActions.title');
    expect(section.entries[0]!.descriptionKey).toBe(
      'help.tabs.boardsColumns.sections.columnActions.entries.renameColumn.description',
    );
  });
});
