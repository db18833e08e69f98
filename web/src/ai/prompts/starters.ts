// The built-in prompts a request can start from, and how the story organisation adapts them.
import type { AiContextEntry, AiContextSource, AiOutputMode } from '../../document/aiSettings';
import { storyOrganizationLevels, type StoryLevel, type StoryOrganization } from '../../document/storyOrganization';
import type { NarrativeIntent } from '../operations/types';

export type StarterTarget = 'one_card' | 'selected_text' | 'several_cards';

export interface AiStarter {
  id: string;
  /** Set when the organisation gives the starter a label of its own. */
  labelKey?: string;
  outputMode: AiOutputMode;
  instruction: string;
  context?: AiContextEntry[];
  requires?: AiContextSource[];
  targets?: StarterTarget[];
  narrativeIntent?: NarrativeIntent;
}

const prefer = (...roles: AiContextSource[]): AiContextEntry => ({ prefer: roles });
const allCardsIn = (...scopes: NonNullable<AiContextEntry['scopes']>): AiContextEntry => ({ prefer: ['all_cards'], scopes });

const STORY_INSTRUCTION = {
  organizeActs:
    'Organize the target content into Acts according to this document’s Story organization. Preserve existing prose exactly. Reuse suitable existing narrative structure and add only what is missing. Move existing content rather than copying it; leave other content and existing empty structures alone.',
  organizeSequences:
    'Organize the target content into Sequences according to this document’s Story organization. Preserve existing prose exactly. Reuse suitable existing Sequences and preserve Scene groups. Add only missing structure and move only what needs moving; do not copy content.',
  splitScenes:
    'Identify the Scenes in the target content and represent them according to this document’s Story organization. Preserve existing prose exactly and in order. Preserve suitable existing narrative structure and add only what is missing. Do not regenerate source text or change story connections.',
  splitBeats:
    'Identify the narrative Beats in each target Scene according to this document’s Story organization. Preserve every existing word and existing narrative structure that already matches the organization. Preserve existing prose exactly and add only missing Beat structure. Do not divide a Scene into multiple Scenes.',
} as const;

const SPLIT_BEAT_CARDS =
  'Divide the selected source prose into smaller narrative Beats according to this document’s Story organization. Find the Beat boundaries within the target prose, not among other cards in the outline. Preserve existing prose exactly and in order. Reuse suitable existing Scene structure or add only what is missing. Keep the resulting Beats within their Scene; do not create multiple Scenes.';

export const STARTERS: readonly AiStarter[] = [
  { id: 'proofread', outputMode: 'rewrite', instruction: 'Correct spelling, grammar and punctuation only. Preserve the meaning, voice, names, dialogue speakers, cue lines, image embeds and directives. Do not rewrite for style.' },
  { id: 'characterSheets', outputMode: 'rewrite', instruction: 'Rewrite the lines of the characters in this text so they speak and act as their character sheets describe. Keep the events, facts and who says what.', context: [prefer('character_sheet')], requires: ['character_sheet'] },
  { id: 'tighten', outputMode: 'rewrite', instruction: 'Tighten this prose while preserving its facts, point of view, tense, dialogue intent and any literal directives. Reply only with the rewritten prose.' },
  { id: 'translate', outputMode: 'rewrite', instruction: 'Translate into the language named below, or into English if none is named. Keep names, dialogue speakers (the text before ":"), cue lines, image embeds and directives unchanged.' },
  { id: 'transitionIn', outputMode: 'rewrite', instruction: 'Rewrite the opening so it follows naturally from what comes before it, supplied as context. Keep this card\'s events, facts and ending.', context: [prefer('leads_from', 'previous_in_column')], requires: ['leads_from', 'previous_in_column'], targets: ['one_card'] },
  { id: 'leadInto', outputMode: 'rewrite', instruction: 'Rewrite the ending so it leads naturally into what comes after it, supplied as context, without revealing what happens there. Keep this card\'s events and facts.', context: [prefer('leads_to', 'next_in_column')], requires: ['leads_to', 'next_in_column'], targets: ['one_card'] },
  { id: 'fitSurroundings', outputMode: 'rewrite', instruction: 'Rewrite the selected text so it fits the text around it in tone, tense and point of view. Reply with the replacement for the selected text only.', context: [prefer('card_text')], requires: ['card_text'], targets: ['selected_text'] },
  { id: 'continuity', outputMode: 'answer', instruction: 'Check continuity in the supplied scenes. Cite [card:ID] sources for conflicting facts, missing setup and uncertain character knowledge. Treat alternative branches separately. State which missing context prevents a conclusion.', context: [allCardsIn('document')] },
  { id: 'setup', outputMode: 'answer', instruction: 'List the facts, objects and relationships the supplied cards rely on, and cite with [card:ID] where each is first established. Say plainly which have no setup in the supplied context.', context: [prefer('all_cards')] },
  { id: 'pacing', outputMode: 'answer', instruction: 'Review progression, pacing, setup and payoff in the supplied order. Identify specific repetitions or abrupt transitions and cite [card:ID]. Do not claim to have reviewed omitted scenes.' },
  { id: 'characterCheck', outputMode: 'answer', instruction: 'Check whether the characters in the supplied cards act and speak consistently with their character sheets and earlier scenes. Cite [card:ID] for each inconsistency, and say which characters have no character sheet in the context.', context: [prefer('character_sheet'), prefer('route')] },
  { id: 'consequences', outputMode: 'answer', instruction: 'Compare the supplied choices and their consequences. Distinguish scene differences, variable changes and rejoin points. Cite [card:ID]; distinguish facts from your interpretation.', context: [prefer('leads_to')] },
  { id: 'explainHealth', outputMode: 'answer', instruction: 'Explain the Story Health findings for the supplied cards: what each means for a reader and which change in Tessmarch would resolve it. Cite [card:ID].', context: [prefer('story_health')], requires: ['story_health'] },
  { id: 'translateCopy', outputMode: 'edit', instruction: 'Duplicate each selected card directly below itself and translate the copy into English. Keep image embeds, formatting and directives where they are, and leave the originals unchanged.' },
  { id: 'tagByContent', outputMode: 'edit', instruction: 'Add plain tags to the selected cards according to their content, as described below. Change no text and no other metadata.', context: [allCardsIn('document')] },
  { id: 'organizeActs', outputMode: 'edit', instruction: STORY_INSTRUCTION.organizeActs, context: [allCardsIn('board', 'document')], narrativeIntent: 'organizeActs' },
  { id: 'organizeSequences', outputMode: 'edit', instruction: STORY_INSTRUCTION.organizeSequences, context: [allCardsIn('board', 'document')], narrativeIntent: 'organizeSequences' },
  { id: 'splitScenes', outputMode: 'edit', instruction: STORY_INSTRUCTION.splitScenes, context: [allCardsIn('board', 'document')], narrativeIntent: 'splitScenes' },
  { id: 'splitBeats', outputMode: 'edit', instruction: STORY_INSTRUCTION.splitBeats, context: [allCardsIn('board', 'document')], narrativeIntent: 'splitBeats' },
  { id: 'mergeCards', outputMode: 'edit', instruction: 'Merge the selected cards into the first one, in their order, then delete the others. Keep all text and image embeds.', targets: ['several_cards'] },
  { id: 'draft', outputMode: 'cards', instruction: 'Develop the supplied beat into a few focused cards that fit the anchor and surrounding structure. Preserve established facts and use existing routes when relevant.' },
  { id: 'nextScene', outputMode: 'cards', instruction: 'Write the scene that comes right after the anchor card. Where what follows it is supplied as context, lead toward it without repeating it.', context: [prefer('leads_to', 'next_in_column')] },
  { id: 'sceneCharacters', outputMode: 'cards', instruction: 'Draft this scene so each character named in it acts and speaks as their character sheet describes.', context: [prefer('character_sheet')] },
  { id: 'draftChoice', outputMode: 'cards', instruction: 'Draft a choice after the anchor card: a choice card with two labelled options, each leading to one short consequence scene.' },
];

export const INTENT_LEVEL: Record<NarrativeIntent, StoryLevel> = {
  organizeActs: 'act',
  organizeSequences: 'sequence',
  splitScenes: 'scene',
  splitBeats: 'beat',
};

function draftInstruction(id: string, level: 'scene' | 'beat'): string | null {
  const L = level;
  switch (id) {
    case 'draft':
      return `Develop the supplied ${L} into one focused ${L} card that fits the anchor and surrounding structure. Preserve established facts and use existing routes when relevant.`;
    case 'nextScene':
      return `Write the ${L} that comes right after the anchor card, as one ${L} card. Where what follows it is supplied as context, lead toward it without repeating it.`;
    case 'sceneCharacters':
      return `Draft this ${L} as one card so each character named in it acts and speaks as their character sheet describes.`;
    case 'draftChoice':
      return `Draft a choice after the anchor card: a choice card with two labelled options, each leading to one short consequence ${L} card. Keep Story Map graph types unchanged.`;
    default:
      return null;
  }
}

/** The starters as this organisation offers them, in table order. */
export function startersFor(organization: StoryOrganization): AiStarter[] {
  const levels = storyOrganizationLevels(organization);
  const cardLevel = levels.find((m) => m.structure === 'card')?.level === 'beat' ? 'beat' : 'scene';
  const out: AiStarter[] = [];
  for (const starter of STARTERS) {
    const intent = starter.narrativeIntent;
    if (intent && !levels.some((m) => m.level === INTENT_LEVEL[intent])) continue;
    const adapted: AiStarter = { ...starter };
    if (intent === 'splitBeats' && cardLevel === 'beat') adapted.instruction = SPLIT_BEAT_CARDS;
    const drafted = starter.outputMode === 'cards' ? draftInstruction(starter.id, cardLevel) : null;
    if (drafted !== null) {
      adapted.instruction = drafted;
      if (starter.id !== 'draftChoice') adapted.labelKey = `ai.cardStarters.${cardLevel}.${starter.id}`;
    }
    out.push(adapted);
  }
  return out;
}

export function starterLabelKey(starter: Pick<AiStarter, 'id' | 'labelKey'>): string {
  return starter.labelKey ?? `ai.starters.${starter.id}`;
}
