// Hints above the context chips when the instruction asks about something the request does not
// include, each with a button that adds the sources that would answer it.
import type { ContextSource, SourceRole } from './source';

export interface ContextWarning {
  key: string;
  values?: Record<string, unknown>;
  add?: { ids: string[]; labelKey: string };
}

export interface MentionedCharacter {
  id: string;
  name: string;
  /** Whether the character has a declaring card, so a sheet can be offered. */
  hasSheet: boolean;
}

const SHEETS = /\b(?:character\s+)?(?:sheets?|profiles?|bios?)\b|\bcharacter\s+(?:notes?|descriptions?)\b/i;
const UNIT = '(?:scenes?|beats?|cards?)';
const NEXT = new RegExp(
  `\\b(?:next|following|subsequent)\\s+${UNIT}\\b|\\bwhat\\s+follows\\b|\\bwhat\\s+comes\\s+next\\b|\\bwhat\\s+happens\\s+next\\b|\\bleads?\\s+into\\b`,
  'i',
);
const PREVIOUS = new RegExp(
  `\\b(?:previous|preceding|prior)\\s+${UNIT}\\b|\\bwhat\\s+came\\s+before\\b|\\bflows?\\s+(?:naturally\\s+)?(?:from|out\\s+of)\\b`,
  'i',
);
const WHOLE =
  /\b(?:whole|entire)\s+(?:document|story|book|manuscript)\b|\beverywhere\b|\banywhere\s+else\b|\b(?:throughout|across)\s+the\s+(?:story|document|book)\b/i;
const SURROUNDINGS =
  /\b(?:paragraph|surrounding|context)\b|\baround\s+(?:it|this|the\s+selection)\b|\brest\s+of\s+(?:the\s+|this\s+)?(?:card|text|scene)\b/i;
const COMMENTS = /\bcomments?\b/i;
const IMAGES = /\b(?:images?|pictures?|photos?|illustrations?|drawings?|artwork)\b/i;
const SPRITE_LOOKS = /\b(?:sprites?|portraits?)\b[^.!?]*\b(?:looks?|appearance|expression|face)\b/i;
const METADATA = /\b(?:due\s+dates?|deadlines?|importance|priority|priorities|tints?)\b/i;

const ADD_LABELS: Record<SourceRole, string> = {
  leads_to: 'ai.contextWarnings.addLeadsTo',
  next_in_column: 'ai.contextWarnings.addNextInColumn',
  leads_from: 'ai.contextWarnings.addLeadsFrom',
  previous_in_column: 'ai.contextWarnings.addPreviousInColumn',
  all_cards: 'ai.contextWarnings.addAllCards',
  card_text: 'ai.contextWarnings.addCardText',
  route: '',
  outline: '',
  character_sheet: '',
  story_health: '',
};

function roleWarning(
  key: string,
  roles: readonly SourceRole[],
  offered: readonly ContextSource[],
  selected: ReadonlySet<string>,
): ContextWarning | null {
  for (const role of roles) {
    const having = offered.filter((s) => s.role === role);
    if (having.length === 0) continue;
    if (having.some((s) => s.required || selected.has(s.id))) return null;
    return { key, add: { ids: having.map((s) => s.id), labelKey: ADD_LABELS[role] } };
  }
  return null;
}

export function contextWarnings(
  instruction: string,
  offered: readonly ContextSource[],
  selected: ReadonlySet<string>,
  mentioned: readonly MentionedCharacter[] = [],
): ContextWarning[] {
  const out: ContextWarning[] = [];
  if (SHEETS.test(instruction)) {
    for (const c of mentioned) {
      const id = `character_sheet:${c.id}`;
      const sheet = offered.find((s) => s.id === id);
      if (!c.hasSheet || !sheet) out.push({ key: 'ai.contextWarnings.noSheet', values: { name: c.name } });
      else if (!sheet.required && !selected.has(id))
        out.push({ key: 'ai.contextWarnings.sheetMissing', values: { name: c.name }, add: { ids: [id], labelKey: 'ai.contextWarnings.addSheet' } });
    }
  }
  const byRole: [RegExp, string, SourceRole[]][] = [
    [NEXT, 'ai.contextWarnings.nextMissing', ['leads_to', 'next_in_column']],
    [PREVIOUS, 'ai.contextWarnings.previousMissing', ['leads_from', 'previous_in_column']],
    [WHOLE, 'ai.contextWarnings.overviewOnly', ['all_cards']],
    [SURROUNDINGS, 'ai.contextWarnings.surroundingsMissing', ['card_text']],
  ];
  for (const [pattern, key, roles] of byRole) {
    if (!pattern.test(instruction)) continue;
    const warning = roleWarning(key, roles, offered, selected);
    if (warning) out.push(warning);
  }
  if (COMMENTS.test(instruction)) out.push({ key: 'ai.contextWarnings.comments' });
  if (IMAGES.test(instruction) || SPRITE_LOOKS.test(instruction)) out.push({ key: 'ai.contextWarnings.images' });
  if (METADATA.test(instruction)) out.push({ key: 'ai.contextWarnings.metadata' });
  return out;
}
