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

export type StoryLevel = 'act' | 'sequence' | 'scene' | 'beat';
export type StoryStructure = 'board' | 'column' | 'group' | 'card' | 'heading';

export interface StoryLevelMapping {
  level: StoryLevel;
  structure: StoryStructure;
}

const LEVEL_MAPS: Record<StoryOrganization['cards'], Record<StoryOrganization['acts'], StoryLevelMapping[]>> = {
  scene: {
    column: [
      { level: 'act', structure: 'column' },
      { level: 'sequence', structure: 'group' },
      { level: 'scene', structure: 'card' },
      { level: 'beat', structure: 'heading' },
    ],
    board: [
      { level: 'act', structure: 'board' },
      { level: 'sequence', structure: 'column' },
      { level: 'scene', structure: 'card' },
      { level: 'beat', structure: 'heading' },
    ],
  },
  beat: {
    column: [
      { level: 'act', structure: 'column' },
      { level: 'scene', structure: 'group' },
      { level: 'beat', structure: 'card' },
    ],
    board: [
      { level: 'act', structure: 'board' },
      { level: 'sequence', structure: 'column' },
      { level: 'scene', structure: 'group' },
      { level: 'beat', structure: 'card' },
    ],
  },
};

/** The story levels that exist for an organisation, from the largest, with what carries each. */
export function storyOrganizationLevels(value: StoryOrganization): StoryLevelMapping[] {
  const clean = normalizeStoryOrganization(value);
  return LEVEL_MAPS[clean.cards][clean.acts].map((m) => ({ ...m }));
}

/** True when card groups carry no story level and stay free for ordinary grouping. */
export function storyOrganizationGroupsFree(value: StoryOrganization): boolean {
  return storyOrganizationLevels(value).every((m) => m.structure !== 'group');
}
