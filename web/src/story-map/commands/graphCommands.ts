// Commands of the story graph's properties: structural tags edited as fields, and the
// display overrides of branches, routes and rejoins.
import { isGroupCard } from '../../document';
import { inferGraphLayout, normalizeStoryNodes, quoteStoryValue, writeGitgraphTag, type ValueTagKind } from '../../story';
import { STORY_MESSAGES as M } from './messages';
import { ensureStoryId, retargetReferences } from './nodes';
import { outcomesOf, retargetTag, setKind, storyIdsOf, structuralKind } from './tags';
import type { StoryCommand } from './types';
import { refuse, type StoryWork } from './work';

type Of<T extends StoryCommand['type']> = Extract<StoryCommand, { type: T }>;

const VALUE_KINDS: Record<string, ValueTagKind> = {
  type: 'type',
  id: 'id',
  route: 'route',
  from: 'from',
  merge: 'merge',
  cherryPick: 'cherry-pick',
  label: 'label',
};

function refersTo(work: StoryWork, cardId: string, id: string): boolean {
  return work
    .writableCards()
    .some((card) => card.id !== cardId && card.tags.some((tag) => retargetTag(tag, id, `${id}\u0000`, work.namespace) !== tag));
}

export function setGraphMetadata(work: StoryWork, c: Of<'setGraphMetadata'>): void {
  const card = work.card(c.id);
  if (isGroupCard(card)) refuse(M.graphCardNeeded);
  if (c.expectedTags && (c.expectedTags.length !== card.tags.length || c.expectedTags.some((tag, i) => tag !== card.tags[i]))) {
    refuse(M.graphChanged);
  }
  const patch = { ...c.patch };
  const current = storyIdsOf(card)[0] ?? `__c${c.id}`;
  const wanted = typeof patch.id === 'string' ? patch.id.trim() : undefined;
  if (wanted !== undefined && wanted !== current) {
    if (wanted !== '' && (work.idHolders().get(wanted) ?? []).some((holder) => holder !== c.id)) refuse(`Story ID “${wanted}” is already used. Choose a unique ID.`);
    const referenced = refersTo(work, c.id, current);
    if (referenced && wanted === '') refuse(M.referencedId);
    const shared = (work.idHolders().get(current) ?? []).some((holder) => holder !== c.id);
    if (referenced && shared) {
      work.warn({ message: `Other cards also use story ID “${current}”. Existing references were kept; review their destinations after this rename.` });
    } else if (referenced) {
      retargetReferences(work, current, wanted);
    }
  }
  work.editTags(c.id, (tags) => {
    let next = [...tags];
    for (const [key, value] of Object.entries(patch)) {
      if (value === undefined) continue;
      if (key === 'layer') {
        const layer = String(value).trim();
        next = setKind(next, ['story', 'author-only'], layer === 'story' || layer === 'author-only' ? layer : null);
        continue;
      }
      const kind = VALUE_KINDS[key];
      if (!kind) continue;
      const values = (Array.isArray(value) ? value : [value]).map((v) => String(v).trim()).filter((v) => v !== '');
      const unique = kind === 'from' ? [...new Set(values)] : values.slice(0, 1);
      next = next.filter((tag) => structuralKind(tag) !== kind);
      next.push(...unique.map((v) => `${kind}/${quoteStoryValue(v)}`));
    }
    return next;
  });
}

const FIELD_KIND = { branch: 'branch', route: 'route', rejoin: 'rejoin' } as const;

export function setGraphOverride(work: StoryWork, c: Of<'setGraphOverride'>): void {
  const place = work.locate(c.id);
  if (isGroupCard(place.card)) refuse(M.cardNeeded);
  if (c.field === 'branch' && !outcomesOf(place.card).some((o) => o.key === c.outcomeKey)) refuse(M.optionChanged);
  let value = c.value;
  const layoutOf = () => {
    const board = work.state.boards[place.boardIndex]!;
    return inferGraphLayout(normalizeStoryNodes(board).nodes, work.namespace);
  };
  if (c.field === 'route') {
    const layout = layoutOf();
    const route = layout.cards[c.id]?.route;
    for (const [cardId, entry] of Object.entries(layout.cards)) {
      if (cardId === c.id || entry.route !== route) continue;
      work.editTags(cardId, (tags) => writeGitgraphTag(tags, 'route', ''));
    }
  }
  if (c.field === 'rejoin' && value.trim() !== '') {
    const layout = layoutOf();
    if (!(layout.cards[c.id]?.rejoinOptions ?? []).includes(value)) refuse(M.rejoinChanged);
    const route = layout.routes[value];
    if (route?.source !== undefined) {
      const source = layout.nodes.find((n) => n.nodeId === route.source)?.cardId;
      const target = layout.nodes.find((n) => n.nodeId === route.target)?.cardId;
      if (source !== undefined) ensureStoryId(work, source);
      if (target !== undefined) ensureStoryId(work, target);
      const again = layoutOf();
      const sourceId = source !== undefined ? storyIdsOf(work.card(source))[0] : route.source;
      const targetId = target !== undefined ? storyIdsOf(work.card(target))[0] : route.target;
      const same = Object.values(again.routes).find((r) => r.source === sourceId && r.target === targetId && r.outcomeKey === route.outcomeKey);
      if (same) value = same.id;
    }
  }
  work.editTags(c.id, (tags) => writeGitgraphTag(tags, FIELD_KIND[c.field], value, c.field === 'branch' ? c.outcomeKey : undefined));
}
