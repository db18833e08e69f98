// Commands of the inspector's play fields and advanced section: play tags of one field
// and beat reuse.
import { isGroupCard } from '../../document';
import {
  checkBeatReuse,
  inferGraphLayout,
  normalizeStoryNodes,
  parsePlayTag,
  quoteStoryValue,
  splitTag,
  tagText,
  unquotePiece,
  type GraphLayout,
  type ParsedPlayTag,
} from '../../story';
import { STORY_MESSAGES as M } from './messages';
import { ensureStoryId, makeStoryNode } from './nodes';
import { setKind } from './tags';
import type { StoryCommand } from './types';
import { refuse, type StoryWork } from './work';

type Of<T extends StoryCommand['type']> = Extract<StoryCommand, { type: T }>;

function belongs(parsed: ParsedPlayTag | null, field: string, key: string | undefined): boolean {
  if (!parsed) return false;
  switch (field) {
    case 'condition':
      return parsed.kind === 'guard';
    case 'mutation':
      return parsed.kind === 'mutation' && parsed.mutation.name === key;
    case 'background':
      return parsed.kind === 'directive' && parsed.directive.type === 'scene';
    case 'character':
      return parsed.kind === 'directive' && (parsed.directive.type === 'show' || parsed.directive.type === 'hide') && parsed.directive.character === key;
    default:
      return parsed.kind === 'directive' && (parsed.directive.type === 'play' || parsed.directive.type === 'stop') && parsed.directive.channel === key;
  }
}

export function setTag(work: StoryWork, c: Of<'setTag'>): void {
  if (c.tag !== undefined) {
    const parsed = parsePlayTag(c.tag, work.namespace);
    if (!parsed || parsed.kind === 'unknown') refuse(parsed?.kind === 'unknown' ? parsed.unknown.message : M.invalidSetting);
    if (!belongs(parsed, c.field, c.key)) refuse(M.settingField);
  }
  for (const id of c.ids) {
    if (c.tag !== undefined && !work.analysedNode(id)) makeStoryNode(work, id);
    work.editTags(id, (tags) => {
      const kept = tags.filter((tag) => !belongs(parsePlayTag(tag, work.namespace), c.field, c.key));
      return c.tag !== undefined ? [...kept, c.tag] : kept;
    });
  }
}

const isReuseAuto = (tag: string) => {
  const { pieces } = splitTag(tagText(tag));
  return pieces.length === 3 && pieces[0]!.toLowerCase() === 'gitgraph' && pieces[1]!.toLowerCase() === 'reuse' && unquotePiece(pieces[2]!) === 'auto';
};

export function setCherryPick(work: StoryWork, c: Of<'setCherryPick'>): void {
  const place = work.locate(c.id);
  if (isGroupCard(place.card)) refuse(M.cardNeeded);
  if (c.sourceId === undefined) {
    work.editTags(c.id, (tags) => setKind(tags, ['cherry-pick'], null).filter((tag) => !isReuseAuto(tag)));
    return;
  }
  const source = work.locate(c.sourceId);
  if (source.boardIndex !== place.boardIndex) refuse('Choose a source scene from the same board.');
  const nodes = normalizeStoryNodes(place.board).nodes;
  const layout: GraphLayout =
    c.layout === 'auto' ? inferGraphLayout(nodes, work.namespace) : { nodes, routes: {}, cards: {}, forks: {}, issues: [], blocked: false };
  const reason = checkBeatReuse(nodes, c.id, c.sourceId, layout);
  if (reason) {
    refuse(`This beat cannot be reused here (${reason}). Choose an earlier scene on another route with a previous scene on this route.`);
  }
  const id = ensureStoryId(work, c.sourceId);
  work.editTags(c.id, (tags) => {
    const next = setKind(tags.filter((tag) => !isReuseAuto(tag)), ['cherry-pick'], `cherry-pick/${quoteStoryValue(id)}`);
    return c.layout === 'auto' ? [...next, 'gitgraph/reuse/auto'] : next;
  });
}
