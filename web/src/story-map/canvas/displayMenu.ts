// The display menu of a map surface: its overrides grouped as card details, images and media, and
// text display, each entry showing the value in force (the override, else the document's).
import type { CardViewOptions, ReadViewOptions } from '../../document';
import type { CardDisplayOverrides, DisplayMode } from '../model/preferences';

export type DisplaySurface = 'node' | 'reader';

export interface DisplayChoice {
  id: string;
  /** Translation key of the entry's label. */
  label: string;
  checked: boolean;
  next: CardDisplayOverrides;
}

export interface DisplaySection {
  id: 'metadata' | 'media' | 'rendering';
  /** Translation key of the section's title. */
  title: string;
  groups: { id: string; label: string; choices: DisplayChoice[] }[];
}

const MODES: readonly DisplayMode[] = ['off', 'badge', 'embed'];
const EMBEDS = ['pdfDisplay', 'mermaidDisplay', 'plotDisplay', 'audioDisplay'] as const;
const SWITCHES = { metadata: ['showDates', 'showImportance'], media: ['showImages'], rendering: ['renderMarkdown', 'renderFountain', 'rawMode'] } as const;

type Base = Pick<CardViewOptions, 'showDates' | 'showImportance' | 'showImages' | 'renderMarkdown' | 'renderFountain' | 'rawMode' | (typeof EMBEDS)[number]> & {
  tagVisibility: CardViewOptions['tagVisibility'];
};

/** The document's values a surface falls back to: card view options for nodes, read view options for the reader. */
export function displayBase(surface: DisplaySurface, card: CardViewOptions, read: ReadViewOptions): Base {
  if (surface === 'node') return card;
  return { ...read, tagVisibility: read.showTags ? 'all' : 'none' };
}

function onOff(overrides: CardDisplayOverrides, base: Base, key: keyof typeof base & keyof CardDisplayOverrides): DisplayChoice[] {
  const value = (overrides[key] ?? base[key]) as boolean;
  return [{ id: key, label: `storyMap.display.${key}`, checked: value, next: { ...overrides, [key]: !value } }];
}

export function displaySections(overrides: CardDisplayOverrides, base: Base): DisplaySection[] {
  const tags = overrides.tagVisibility ?? base.tagVisibility;
  return [
    {
      id: 'metadata',
      title: 'storyMap.display.metadata',
      groups: [
        {
          id: 'tags',
          label: 'storyMap.display.tags',
          choices: (['all', 'free', 'none'] as const).map((mode) => ({ id: `tags-${mode}`, label: `storyMap.canvas.tags.${mode}`, checked: tags === mode, next: { ...overrides, tagVisibility: mode } })),
        },
        ...SWITCHES.metadata.map((key) => ({ id: key, label: '', choices: onOff(overrides, base, key) })),
      ],
    },
    {
      id: 'media',
      title: 'storyMap.display.media',
      groups: [
        ...SWITCHES.media.map((key) => ({ id: key, label: '', choices: onOff(overrides, base, key) })),
        ...EMBEDS.map((key) => ({
          id: key,
          label: `storyMap.display.${key}`,
          choices: MODES.map((mode) => ({ id: `${key}-${mode}`, label: `storyMap.display.mode.${mode}`, checked: (overrides[key] ?? base[key]) === mode, next: { ...overrides, [key]: mode } })),
        })),
      ],
    },
    { id: 'rendering', title: 'storyMap.display.rendering', groups: SWITCHES.rendering.map((key) => ({ id: key, label: '', choices: onOff(overrides, base, key) })) },
  ];
}
