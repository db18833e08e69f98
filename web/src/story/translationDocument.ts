// A story translation file brought up to date with the document: entries of new cards, choices,
// characters and variables are added untranslated, entries whose source changed are marked
// outdated with their translation kept, and entries of things that are gone are marked removed.
import type { StoryTranslationDoc } from '../read-window/translationFiles';

export const TRANSLATION_SCHEMA_VERSION = 1;

export interface TranslationSources {
  /** Keyed by card link id: the card text and its menu choices by choice id. */
  cards: ReadonlyMap<string, { text: string; choices: ReadonlyMap<string, string> }>;
  characters: ReadonlyMap<string, { name: string; aliases: readonly string[] }>;
  /** String variables by name, with their initial value. */
  variables: ReadonlyMap<string, string>;
}

type Entry = Record<string, unknown>;

const isEntry = (v: unknown): v is Entry => !!v && typeof v === 'object' && !Array.isArray(v);
const ownEntry = (record: Record<string, unknown> | undefined, key: string): Entry | null =>
  record && Object.prototype.hasOwnProperty.call(record, key) && isEntry(record[key]) ? (record[key] as Entry) : null;
const hasTranslation = (entry: Entry) => typeof entry.translation === 'string' && entry.translation.trim() !== '';

function mergeText(existing: Entry | null, source: string): Entry {
  if (!existing) return { status: 'new', source, translation: '' };
  if (existing.source === source && existing.status !== 'removed') return existing;
  return { ...existing, status: hasTranslation(existing) ? 'outdated' : 'new', source };
}

// Whatever the file holds for things no longer in the document stays, marked removed.
function keepRemoved(existing: Record<string, unknown> | undefined, merged: Record<string, unknown>): void {
  for (const [key, value] of Object.entries(existing ?? {})) {
    if (!Object.prototype.hasOwnProperty.call(merged, key) && isEntry(value)) merged[key] = { ...value, status: 'removed' };
  }
}

function mergeCards(existing: Record<string, unknown> | undefined, cards: TranslationSources['cards']): Record<string, unknown> {
  const merged: Record<string, unknown> = {};
  for (const [linkId, card] of cards) {
    const old = ownEntry(existing, linkId);
    const entry = mergeText(old, card.text);
    if (card.choices.size > 0 || (old && isEntry(old.choices))) {
      const oldChoices = old && isEntry(old.choices) ? old.choices : undefined;
      const choices: Record<string, unknown> = {};
      for (const [id, caption] of card.choices) choices[id] = mergeText(ownEntry(oldChoices, id), caption);
      keepRemoved(oldChoices, choices);
      entry.choices = choices;
    }
    merged[linkId] = entry;
  }
  keepRemoved(existing, merged);
  return merged;
}

function mergeCharacters(existing: Record<string, unknown> | undefined, characters: TranslationSources['characters']): Record<string, unknown> {
  const merged: Record<string, unknown> = {};
  for (const [id, character] of characters) {
    const old = ownEntry(existing, id);
    merged[id] = old ? { ...old, sourceName: character.name, aliases: [...character.aliases] } : { sourceName: character.name, aliases: [...character.aliases], translation: '' };
  }
  keepRemoved(existing, merged);
  return merged;
}

function mergeVariables(existing: Record<string, unknown> | undefined, variables: TranslationSources['variables']): Record<string, unknown> {
  const merged: Record<string, unknown> = {};
  for (const [name, value] of variables) merged[name] = mergeText(ownEntry(existing, name), value);
  keepRemoved(existing, merged);
  return merged;
}

export function buildTranslationDocument(
  existing: StoryTranslationDoc | null,
  meta: { documentTitle: string; sourceLanguage: string; targetLanguage: string; now: string },
  sources: TranslationSources,
): StoryTranslationDoc {
  return {
    schemaVersion: TRANSLATION_SCHEMA_VERSION,
    documentTitle: meta.documentTitle,
    sourceLanguage: meta.sourceLanguage,
    targetLanguage: meta.targetLanguage,
    createdAt: existing?.createdAt && existing.createdAt !== new Date(0).toISOString() ? existing.createdAt : meta.now,
    updatedAt: meta.now,
    characters: mergeCharacters(existing?.characters, sources.characters),
    variables: mergeVariables(existing?.variables, sources.variables),
    cards: mergeCards(existing?.cards, sources.cards),
  };
}
