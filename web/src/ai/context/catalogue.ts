// The context sources a request can offer, with their ids, labels, kinds and roles.
import type { StoryCueDefinition } from '../../document/storyCues';
import type { StoryOrganization } from '../../document/storyOrganization';
import type { PlayNode } from '../../story/playDocument';
import { organizationLevels, organizationPrimer, primerText, syntaxText } from './primers';
import type { ContextSource } from './source';
import { cutRecords, type StoryContextIndex } from './storyIndex';

const firstLine = (text: string) => (text.split('\n')[0] ?? '').trim();

export function instructionSource(label: string, instruction: string): ContextSource {
  return { id: 'instruction', label, kind: 'instruction', required: true, build: () => instruction };
}

export function syntaxSource(instruction: string, usesPlayDirectives: boolean, namespace: string): ContextSource {
  return {
    id: 'syntax',
    label: 'Tessmarch syntax',
    kind: 'syntax',
    required: false,
    ui: { labelKey: 'ai.contextLabels.syntax', hintKey: 'ai.contextHints.syntax' },
    build: () => syntaxText(instruction, usesPlayDirectives, namespace),
  };
}

export function primerSource(
  withModel: boolean,
  withCues: boolean,
  cues: Readonly<Record<string, StoryCueDefinition>>,
): ContextSource | null {
  const text = primerText(withModel, withCues, cues);
  if (text === null) return null;
  return {
    id: 'primer',
    label: 'Tessmarch document model',
    kind: 'primer',
    required: false,
    ui: { labelKey: 'ai.contextLabels.primer', hintKey: 'ai.contextHints.primer' },
    build: () => text,
  };
}

const LEVEL_LABEL_KEYS = { act: 'acts', sequence: 'sequences', scene: 'scenes', beat: 'beats' } as const;

export function organizationSource(org: StoryOrganization): ContextSource {
  return {
    id: 'story_organization',
    label: 'Story organization',
    kind: 'organization',
    required: true,
    ui: {
      labelKey: 'ai.contextLabels.storyOrganization',
      hintKey: 'ai.contextHints.storyOrganization',
      values: { levels: organizationLevels(org).map(([level, structure]) => [LEVEL_LABEL_KEYS[level], structure]) },
    },
    build: () => organizationPrimer(org),
  };
}

export function styleSource(styleGuide: string): ContextSource | null {
  const text = styleGuide.trim();
  if (text === '') return null;
  return { id: 'style', label: 'Story style', kind: 'style', required: true, build: () => text };
}

export function anchorSource(index: StoryContextIndex, cardId: string, editorText?: string): ContextSource {
  return { id: 'anchor', label: 'Anchor card', kind: 'card', required: true, build: () => index.cardContext(cardId, editorText) };
}

export function neighbourSources(index: StoryContextIndex, cardId: string): ContextSource[] {
  const { previous, next } = index.neighboursOf(cardId);
  const out: ContextSource[] = [];
  if (previous)
    out.push({
      id: 'neighbour:previous',
      label: 'Previous card in column',
      kind: 'neighbour',
      required: false,
      role: 'previous_in_column',
      ui: { labelKey: 'ai.contextLabels.previousCard' },
      build: () => index.cardContext(previous.id),
    });
  if (next)
    out.push({
      id: 'neighbour:next',
      label: 'Next card in column',
      kind: 'neighbour',
      required: false,
      role: 'next_in_column',
      ui: { labelKey: 'ai.contextLabels.nextCard' },
      build: () => index.cardContext(next.id),
    });
  return out;
}

const nodeName = (node: PlayNode) => node.label || node.id;

export function upstreamSources(index: StoryContextIndex, cardId: string, depth = 1): ContextSource[] {
  const direct = new Set(index.upstreamOf(cardId, 1).map((n) => n.id));
  return index.upstreamOf(cardId, depth).map((node) => ({
    id: `upstream:${node.id}`,
    label: `Leads from ${nodeName(node)}`,
    kind: 'upstream' as const,
    required: false,
    ...(direct.has(node.id) ? { role: 'leads_from' as const } : {}),
    ui: { labelKey: 'ai.contextLabels.leadsFrom', values: { name: nodeName(node) } },
    build: () => `Possible preceding beat (not necessarily visited):\n${index.cardContext(node.source.cardId)}`,
  }));
}

export function downstreamSources(index: StoryContextIndex, cardId: string, depth = 1): ContextSource[] {
  return index.downstreamOf(cardId, depth).map((node) => ({
    id: `downstream:${node.id}`,
    label: `Leads to ${nodeName(node)}`,
    kind: 'downstream' as const,
    required: false,
    role: 'leads_to' as const,
    ui: { labelKey: 'ai.contextLabels.leadsTo', values: { name: nodeName(node) } },
    build: () =>
      `Possible following beat (one way the story can continue from here, not necessarily the one taken):\n${index.cardContext(node.source.cardId)}`,
  }));
}

export function characterSources(index: StoryContextIndex, mentionedIn: string): ContextSource[] {
  const mentioned = new Set(index.charactersMentionedIn(mentionedIn).map((c) => c.id));
  const out: ContextSource[] = [];
  for (const c of Object.values(index.play.characters)) {
    const name = c.displayName || c.id;
    out.push({
      id: `character:${c.id}`,
      label: `Character: ${name} — identity only`,
      kind: 'character',
      required: false,
      ui: { labelKey: 'ai.contextLabels.character', values: { name } },
      build: () => `${name} (id: ${c.id})`,
    });
    const sheet = index.characterSheetCardId(c.id);
    if (sheet)
      out.push({
        id: `character_sheet:${c.id}`,
        label: `Character sheet: ${name}`,
        kind: 'character_sheet',
        required: false,
        ...(mentioned.has(c.id) ? { role: 'character_sheet' as const } : {}),
        ui: { labelKey: 'ai.contextLabels.characterSheet', values: { name } },
        build: () => index.cardContext(sheet),
      });
  }
  return out;
}

export function routeSource(index: StoryContextIndex, routeId: string, own: boolean): ContextSource {
  const label = index.play.routes[routeId]?.label || routeId;
  return {
    id: `route:${routeId}`,
    label: `Route: ${label} — all beats`,
    kind: 'route',
    required: false,
    ...(own ? { role: 'route' as const } : {}),
    ui: { labelKey: 'ai.contextLabels.route', values: { name: label } },
    build: () => `Route ${routeId}${label !== routeId ? ` (${label})` : ''}\n${index.routeContext(routeId)}`,
  };
}

export function variableSources(index: StoryContextIndex, names: readonly string[], anchor: PlayNode | null): ContextSource[] {
  return names
    .filter((name) => index.play.variables[name])
    .map((name) => ({
      id: `variable:${name}`,
      label: `Variable: ${name}`,
      kind: 'variable' as const,
      required: false,
      ui: { labelKey: 'ai.contextLabels.variable', values: { name } },
      build: () => {
        const line = `Variable ${name}: ${JSON.stringify(index.play.variables[name])}`;
        return anchor
          ? `${line}\nGuard: ${JSON.stringify(anchor.guard ?? null)}; mutations: ${JSON.stringify(anchor.mutations)}`
          : line;
      },
    }));
}

export function referenceSources(index: StoryContextIndex, text: string): ContextSource[] {
  return index.referenceEntriesMatching(text).map((card) => ({
    id: `reference:${card.id}`,
    label: firstLine(card.text) || 'Reference',
    kind: 'reference' as const,
    required: false,
    ui: { labelKey: 'ai.contextLabels.reference', values: { name: firstLine(card.text) || 'Reference' } },
    build: () => card.text,
  }));
}

export function outlineSource(index: StoryContextIndex): ContextSource {
  return {
    id: 'board_outline',
    label: 'Document outline',
    kind: 'outline',
    required: false,
    role: 'outline',
    ui: { labelKey: 'ai.contextLabels.outline', hintKey: 'ai.contextHints.outline' },
    build: () => index.boardOutline(),
    fit: (budget) => index.boardOutline(budget),
  };
}

export function allCardsSource(index: StoryContextIndex): ContextSource {
  return {
    id: 'board_content',
    label: 'All cards — full text',
    kind: 'outline',
    required: false,
    role: 'all_cards',
    ui: { labelKey: 'ai.contextLabels.allCards', hintKey: 'ai.contextHints.allCards' },
    build: () => index.boardContent(),
    fit: (budget) => index.boardContent(budget),
  };
}

export function storyShapeSource(index: StoryContextIndex): ContextSource | null {
  if (!index.hasStoryGraph) return null;
  return {
    id: 'story_shape',
    label: 'Story shape',
    kind: 'story_shape',
    required: false,
    ui: { labelKey: 'ai.contextLabels.storyShape' },
    build: () => index.storyShape(),
  };
}

export function scopeCardsSource(index: StoryContextIndex, cardIds: readonly string[], label = 'Cards in scope'): ContextSource {
  const records = () => index.cardRecords(index.cardsByIds(cardIds));
  return {
    id: 'scope_cards',
    label,
    kind: 'card',
    required: false,
    ui: { labelKey: 'ai.contextLabels.scopeCards' },
    build: () => records().join('\n\n'),
    fit: (budget) => cutRecords(records(), budget),
  };
}

export function storyHealthSource(index: StoryContextIndex): ContextSource {
  return {
    id: 'story_health',
    label: 'Story Health diagnostics (verified by Tessmarch)',
    kind: 'health',
    required: false,
    role: 'story_health',
    ui: { labelKey: 'ai.contextLabels.storyHealth' },
    build: () =>
      index
        .storyHealth()
        .map((i) => `- ${i.severity} ${i.code}${i.cardId ? ` [card:${i.cardId}]` : ''}: ${i.message}`)
        .join('\n'),
  };
}

/** Drops character sheets already present as a card record elsewhere, and repeats of a sheet. */
export function composeSources(defaults: readonly ContextSource[], optional: readonly ContextSource[]): ContextSource[] {
  const defaultIds = new Set(defaults.map((s) => s.id));
  const list = [...defaults, ...optional.filter((s) => !defaultIds.has(s.id))];
  const texts = new Map(list.map((s) => [s, s.build()]));
  const sheetsSeen = new Set<string>();
  return list.filter((source) => {
    if (source.kind !== 'character_sheet') return true;
    const text = texts.get(source)!;
    const head = text.match(/^\[card:([^\]]+)\] /)?.[1];
    if (!head) return true;
    if (sheetsSeen.has(head)) return false;
    sheetsSeen.add(head);
    const marker = `[card:${head}] `;
    return !list.some((other) => {
      if (other === source || other.kind === 'character_sheet') return false;
      const t = texts.get(other)!;
      return t.startsWith(marker) || t.includes(`\n${marker}`);
    });
  });
}

/** A column's card records: the ask operation separates them by rules, the edit operation cuts them. */
export function columnSource(index: StoryContextIndex, columnName: string, columnId: string | null, mode: 'ask' | 'edit'): ContextSource {
  const records = () => index.cardRecords(index.columnCards(columnName, columnId));
  return {
    id: `column:${columnName}`,
    label: `Column: ${columnName}`,
    kind: 'card',
    required: false,
    ui: { labelKey: 'ai.contextLabels.column', values: { name: columnName } },
    build: () => records().join(mode === 'ask' ? '\n\n---\n\n' : '\n\n'),
    ...(mode === 'edit' ? { fit: (budget: number) => cutRecords(records(), budget) } : {}),
  };
}

export function cardSource(index: StoryContextIndex, cardId: string, required: boolean): ContextSource {
  const card = index.cardsByIds([cardId])[0];
  const title = (card && firstLine(card.text)) || 'Card';
  return {
    id: `card:${cardId}`,
    label: title,
    kind: 'card',
    required,
    ui: { labelKey: 'ai.contextLabels.card', values: { name: title } },
    build: () => index.cardContext(cardId),
  };
}

export function rewriteSource(index: StoryContextIndex, cardId: string): ContextSource {
  const card = index.cardsByIds([cardId])[0];
  const title = (card && firstLine(card.text)) || 'Card';
  return { id: `rewrite:${cardId}`, label: title, kind: 'card', required: true, build: () => card?.text ?? '' };
}

export function selectionSource(selection: string): ContextSource {
  return { id: 'selection', label: 'Selected text', kind: 'selection', required: true, build: () => selection };
}

export function wholeCardSource(text: string): ContextSource {
  return { id: 'card', label: 'This card', kind: 'card', required: true, build: () => text };
}

export function scopeDetailSource(label: string, contextText: string): ContextSource {
  return { id: 'scope-detail', label, kind: 'diagnostic', required: true, build: () => contextText };
}
