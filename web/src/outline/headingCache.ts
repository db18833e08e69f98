// Headings and story groups of card texts, read once per text and shared by every outline of
// the page. Only texts that can hold a heading, a `@GRP` line or a setext underline are parsed.
import { scanSections, type CardSection } from '../editing/sections';

export const HEADING_CACHE_LIMIT = 20000;
const MAY_HOLD_SECTIONS = /^ {0,3}#{1,6}(?:[ \t]|$)|^@GRP\b|^ {0,3}(?:=+|-+)[ \t]*$/m;

const NONE: CardSection[] = [];
const byText = new Map<string, CardSection[]>();
let byCard = new WeakMap<object, CardSection[]>();
let cueKey: unknown = null;
let parses = 0;

export function mayHoldSections(text: string): boolean {
  return MAY_HOLD_SECTIONS.test(text);
}

/** The sections of a card's text; an empty list without parsing when it cannot hold any. */
export function sectionsOf(card: { text: string }): CardSection[] {
  const known = byCard.get(card);
  if (known) return known;
  if (!mayHoldSections(card.text)) return NONE;
  let sections = byText.get(card.text);
  if (!sections) {
    parses++;
    sections = scanSections(card.text);
    if (byText.size >= HEADING_CACHE_LIMIT) byText.clear();
    byText.set(card.text, sections);
  }
  byCard.set(card, sections);
  return sections;
}

/** Whether the card's sections are known without reading them now. */
export function sectionsKnown(card: { text: string }): boolean {
  return byCard.has(card) || byText.has(card.text) || !mayHoldSections(card.text);
}

/** Story-cue settings change how markers read: the cache starts over. */
export function noteStoryCueSettings(cues: unknown): void {
  if (cues === cueKey) return;
  cueKey = cues;
  clearHeadingCache();
}

export function clearHeadingCache(): void {
  byText.clear();
  byCard = new WeakMap();
}

export function headingCacheStats(): { texts: number; parses: number } {
  return { texts: byText.size, parses };
}
