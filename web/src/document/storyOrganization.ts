// Which structure carries each story level (`story_organization`).
import { cleanEnum, pick, type RawRecord } from './values';

export interface StoryOrganization {
  cards: 'scene' | 'beat';
  acts: 'column' | 'board';
}

export const DEFAULT_STORY_ORGANIZATION: Readonly<StoryOrganization> = Object.freeze({
  cards: 'scene',
  acts: 'column',
});

export function normalizeStoryOrganization(
  raw: unknown,
  fallback: StoryOrganization = DEFAULT_STORY_ORGANIZATION,
): StoryOrganization {
  return {
    cards: cleanEnum(pick(raw, 'cards'), ['scene', 'beat'] as const, fallback.cards),
    acts: cleanEnum(pick(raw, 'acts'), ['column', 'board'] as const, fallback.acts),
  };
}

export function storyOrganizationToYaml(value: StoryOrganization): RawRecord | null {
  const d = DEFAULT_STORY_ORGANIZATION;
  return value.cards === d.cards && value.acts === d.acts
    ? null
    : { cards: value.cards, acts: value.acts };
}
