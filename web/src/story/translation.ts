// A story translation laid over the analysis: card texts, choice captions, character names and
// string variables of another language. Entries marked removed, and blank ones, count as absent.
import { linkIdForCard } from '../document/anchors';

export interface TranslatedValue {
  status?: string;
  translation?: string;
}

export interface TranslatedCard extends TranslatedValue {
  /** Keyed by the outcome key, or "target:<target id>" for a choice without one. */
  choices?: Readonly<Record<string, TranslatedValue>>;
}

export interface TranslatedCharacter {
  translation?: string;
  sourceName?: string;
  aliases?: readonly string[];
}

export interface StoryTranslation {
  cards: Readonly<Record<string, TranslatedCard>>;
  characters?: Readonly<Record<string, TranslatedCharacter>>;
  variables?: Readonly<Record<string, TranslatedValue>>;
}

// Keys come from files: only own entries count, never what an object's prototype holds.
function own<T>(record: Readonly<Record<string, T>> | undefined, key: string): T | undefined {
  return record && Object.prototype.hasOwnProperty.call(record, key) ? record[key] : undefined;
}

function liveText(value: TranslatedValue | undefined): string | null {
  if (!value || value.status === 'removed') return null;
  return typeof value.translation === 'string' && value.translation.trim() !== '' ? value.translation : null;
}

export function choiceTranslationId(choice: { key?: string; target: string }): string {
  return choice.key !== undefined ? choice.key : `target:${choice.target}`;
}

export class TranslationOverlay {
  constructor(private readonly translation: StoryTranslation | undefined) {}

  private card(card: { id: string; linkId?: string }): TranslatedCard | undefined {
    return own(this.translation?.cards, linkIdForCard(card));
  }

  /** The card's text in the story language, or its own. */
  cardText(card: { id: string; linkId?: string; text: string }): string {
    return liveText(this.card(card)) ?? card.text;
  }

  choiceText(card: { id: string; linkId?: string }, choiceId: string): string | null {
    const entry = this.card(card);
    if (!entry || entry.status === 'removed') return null;
    return liveText(own(entry.choices, choiceId));
  }

  characterName(id: string): string | null {
    const entry = own(this.translation?.characters, id);
    return entry && typeof entry.translation === 'string' && entry.translation.trim() !== '' ? entry.translation : null;
  }

  /** Further names a line of dialogue may give this character: its translation, source name and aliases. */
  speakerNames(id: string): string[] {
    const entry = own(this.translation?.characters, id);
    if (!entry) return [];
    const names = [entry.translation, entry.sourceName, ...(Array.isArray(entry.aliases) ? entry.aliases : [])];
    return names.filter((name): name is string => typeof name === 'string' && name.trim() !== '').map((name) => name.trim());
  }

  variableText(name: string): string | null {
    return liveText(own(this.translation?.variables, name));
  }
}
