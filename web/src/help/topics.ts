// The help topic tree: the catalogue in the current language with this platform's key labels.
import {
  descriptionValues,
  getModifierNames,
  isApplePlatform,
  SHORTCUT_CATALOGUE,
  type ShortcutCatalogue,
  type Translate,
} from '../shortcuts';

export interface HelpEntry {
  id: string;
  kind: 'shortcut' | 'note';
  title: string;
  description: string;
  keys: string[];
}

export interface HelpSection {
  id: string;
  title: string;
  description?: string;
  entries: HelpEntry[];
}

export interface HelpTopic {
  id: string;
  label: string;
  summary: string;
  sections: HelpSection[];
}

export function buildHelpTopics(
  t: Translate,
  apple: boolean = isApplePlatform(),
  catalogue: ShortcutCatalogue = SHORTCUT_CATALOGUE,
): HelpTopic[] {
  const names = getModifierNames(apple);
  const values = descriptionValues(names);
  return catalogue.map((topic) => ({
    id: topic.id,
    label: t(topic.labelKey),
    summary: t(topic.summaryKey),
    sections: topic.sections.map((section) => ({
      id: section.id,
      title: t(section.titleKey),
      ...(section.descriptionKey ? { description: t(section.descriptionKey) } : {}),
      entries: section.entries.map((entry) => ({
        id: entry.id,
        kind: entry.kind,
        title: t(entry.titleKey),
        description: t(entry.descriptionKey, values),
        keys: entry.kind === 'shortcut' ? entry.keys(names) : [],
      })),
    })),
  }));
}
