// Key labels of the catalogue for this platform: the flat list the settings show, and the labels
// menus, palette rows and accessibility attributes put beside a command.
import { SHORTCUT_CATALOGUE, shortcutEntries, type ShortcutCatalogue } from './catalogue';
import { getModifierNames, isApplePlatform, type ModifierNames } from './modifiers';

export type Translate = (key: string, values?: Record<string, unknown>) => string;

export interface FlatShortcut {
  /** Topic, section and entry id joined by ":". */
  id: string;
  category: string;
  section: string;
  title: string;
  description: string;
  keys: string[];
}

/** The values every description may use. */
export function descriptionValues(names: ModifierNames): Record<string, unknown> {
  return { peekModifier: names.peek };
}

export function listShortcutsForSettings(
  t: Translate,
  apple: boolean = isApplePlatform(),
  catalogue: ShortcutCatalogue = SHORTCUT_CATALOGUE,
): FlatShortcut[] {
  const names = getModifierNames(apple);
  const values = descriptionValues(names);
  return shortcutEntries(catalogue).flatMap(({ topic, section, entry }) => {
    const keys = entry.keys(names);
    if (keys.length === 0 || entry.showInSettings === false) return [];
    return [
      {
        id: `${topic.id}:${section.id}:${entry.id}`,
        category: t(topic.labelKey),
        section: t(section.titleKey),
        title: t(entry.titleKey),
        description: t(entry.descriptionKey, values),
        keys,
      },
    ];
  });
}

// Menus, headers and palette rows ask for labels on every draw: the ids and keys of the list
// need no translation, so they are made once per platform kind.
const keyLists = new Map<boolean, Array<{ id: string; keys: string[] }>>();

function shortcutKeyList(apple: boolean): Array<{ id: string; keys: string[] }> {
  let list = keyLists.get(apple);
  if (!list) {
    const names = getModifierNames(apple);
    list = shortcutEntries(SHORTCUT_CATALOGUE).flatMap(({ topic, section, entry }) => {
      const keys = entry.keys(names);
      return keys.length === 0 || entry.showInSettings === false ? [] : [{ id: `${topic.id}:${section.id}:${entry.id}`, keys }];
    });
    keyLists.set(apple, list);
  }
  return list;
}

/** The labels of the flat-list record whose id ends in `entryId`; of two alike, the later. */
export function shortcutKeysById(_t: Translate, entryId: string, apple: boolean = isApplePlatform()): string[] | undefined {
  let found: string[] | undefined;
  for (const record of shortcutKeyList(apple)) {
    if (record.id === entryId || record.id.endsWith(`:${entryId}`)) found = [...record.keys];
  }
  return found;
}

/** The first label, in the short form menus show: ⌘, ⌥ and ⇧ on Apple platforms. */
export function shortcutLabel(t: Translate, entryId: string, apple: boolean = isApplePlatform()): string {
  const first = shortcutKeysById(t, entryId, apple)?.[0] ?? '';
  if (!apple) return first;
  return first.replace(/Cmd\+/g, '⌘').replace(/Option\+/g, '⌥').replace(/Shift\+/g, '⇧');
}

/** The first label in the names of the accessibility key-shortcuts attribute. */
export function shortcutAriaKeys(t: Translate, entryId: string, apple: boolean = isApplePlatform()): string {
  const first = shortcutKeysById(t, entryId, apple)?.[0] ?? '';
  return first.replace(/\bCmd\b/g, 'Meta').replace(/\bCtrl\b/g, 'Control').replace(/\bOption\b/g, 'Alt');
}
