// When each primer is sent and how the computed ones read.
import type { StoryOrganization } from '../../document/storyOrganization';
import type { StoryCueDefinition } from '../../document/storyCues';
import {
  CARD_SOURCE_PRIMER,
  CUE_PRIMER,
  CUE_TYPES_AFTER,
  CUE_TYPES_BEFORE,
  DIRECTIVE_PRIMER,
  DOCUMENT_MODEL_PRIMER,
  ORGANIZATION_TEXTS,
} from './primerTexts';
import { hasWholeWord } from './words';

const DIRECTIVE_WORDS = [
  'scene', 'scenes', 'background', 'backgrounds', 'sprite', 'sprites', 'show', 'shows', 'hide', 'hides', 'music',
  'sound', 'sounds', 'audio', 'play', 'plays', 'playing', 'variable', 'variables', 'flag', 'flags', 'condition',
  'conditional', 'if', 'loop', 'loops', 'portrait', 'camera',
];

export const cardSourcePrimer = (): string => CARD_SOURCE_PRIMER.join('\n');

export function directivePrimer(namespace: string): string {
  return DIRECTIVE_PRIMER.map((line) => line.split('<ns>').join(namespace)).join('\n');
}

export function needsDirectivePrimer(instruction: string, usesPlayDirectives: boolean): boolean {
  return usesPlayDirectives || DIRECTIVE_WORDS.some((word) => hasWholeWord(instruction, word));
}

/** The "syntax" source: the card source primer, and the directive primer when needed. */
export function syntaxText(instruction: string, usesPlayDirectives: boolean, namespace = 'vn'): string {
  const card = cardSourcePrimer();
  return needsDirectivePrimer(instruction, usesPlayDirectives) ? `${card}\n\n${directivePrimer(namespace)}` : card;
}

export const documentModelPrimer = (): string => DOCUMENT_MODEL_PRIMER.join('\n');

export function cueTypesList(cues: Readonly<Record<string, StoryCueDefinition>>): string {
  return Object.entries(cues)
    .filter(([type]) => type !== 'TK')
    .map(([type, d]) => (d.label ? `${type} (${d.label})` : type))
    .join(', ');
}

export function cuePrimer(cues: Readonly<Record<string, StoryCueDefinition>>): string {
  const list = cueTypesList(cues);
  return CUE_PRIMER.map((line) => line ?? `${CUE_TYPES_BEFORE}${list}${CUE_TYPES_AFTER}`).join('\n');
}

const LINE_CUE = /^@[A-Z][A-Z0-9_]*/m;
const INLINE_TK = /@TK(\s|\{)/;

export function needsCuePrimer(
  instruction: string,
  cues: Readonly<Record<string, StoryCueDefinition>>,
  cardTexts: Iterable<string>,
): boolean {
  if (instruction.includes('@') || hasWholeWord(instruction, 'cue') || hasWholeWord(instruction, 'cues')) return true;
  if (Object.keys(cues).some((type) => hasWholeWord(instruction, type))) return true;
  for (const text of cardTexts) if (LINE_CUE.test(text) || INLINE_TK.test(text)) return true;
  return false;
}

/** The "primer" source: the document model when asked for, the cue primer when needed; null when neither. */
export function primerText(withModel: boolean, withCues: boolean, cues: Readonly<Record<string, StoryCueDefinition>>): string | null {
  const parts = [withModel ? documentModelPrimer() : null, withCues ? cuePrimer(cues) : null].filter((p): p is string => p !== null);
  return parts.length === 0 ? null : parts.join('\n\n');
}

type Level = 'act' | 'sequence' | 'scene' | 'beat';
type Structure = 'board' | 'column' | 'group' | 'card' | 'heading';

const LEVEL_NAMES: Record<Level, string> = { act: 'Acts', sequence: 'Sequences', scene: 'Scenes', beat: 'Beats' };
const STRUCTURE_NAMES: Record<Structure, string> = {
  board: 'Boards',
  column: 'Columns',
  group: 'Card groups',
  card: 'Cards',
  heading: 'Markdown headings',
};

export function organizationLevels(org: StoryOrganization): [Level, Structure][] {
  if (org.cards === 'scene' && org.acts === 'column')
    return [['act', 'column'], ['sequence', 'group'], ['scene', 'card'], ['beat', 'heading']];
  if (org.cards === 'scene')
    return [['act', 'board'], ['sequence', 'column'], ['scene', 'card'], ['beat', 'heading']];
  if (org.acts === 'column') return [['act', 'column'], ['scene', 'group'], ['beat', 'card']];
  return [['act', 'board'], ['sequence', 'column'], ['scene', 'group'], ['beat', 'card']];
}

export function organizationPrimer(org: StoryOrganization): string {
  const levels = organizationLevels(org);
  const lines = [ORGANIZATION_TEXTS.intro];
  for (const [level, structure] of levels) {
    lines.push(
      structure === 'heading'
        ? `- Narrative ${LEVEL_NAMES[level]} within a Scene are represented by ${STRUCTURE_NAMES[structure]} when explicitly marked.`
        : `- ${LEVEL_NAMES[level]} are represented by ${STRUCTURE_NAMES[structure]}.`,
    );
  }
  if (!levels.some(([, s]) => s === 'group')) lines.push(ORGANIZATION_TEXTS.groupsNoLevel);
  lines.push(ORGANIZATION_TEXTS.unmarked);
  if (levels.some(([, s]) => s === 'heading')) lines.push(ORGANIZATION_TEXTS.headingBeats);
  lines.push(ORGANIZATION_TEXTS.infer, ORGANIZATION_TEXTS.onlyAssigned, ORGANIZATION_TEXTS.preserve, ORGANIZATION_TEXTS.intended);
  return lines.join('\n');
}
