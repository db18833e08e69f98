// The prompts a request panel offers, and the situation that decides which starters fit it.
import type { Board, Card, DocumentSettings } from '../../document';
import type { AiContextEntry, AiOutputMode } from '../../document/aiSettings';
import { commentNamespace } from '../../document/playModeSettings';
import { parseStructuralTag } from '../../story/structuralTags';
import type { ScopeKind } from '../context/layout';
import type { ContextSource } from '../context/source';
import type { NarrativeIntent } from '../operations/types';
import { isStarterAvailable, type StarterSituation } from './availability';
import { starterLabelKey, startersFor } from './starters';

type Translate = (key: string, values?: Record<string, unknown>) => string;

export interface PromptOption {
  /** "custom:" or "starter:" and the prompt's id, so a custom id never shadows a starter. */
  key: string;
  origin: 'custom' | 'builtin';
  id: string;
  label: string;
  instruction: string;
  context?: AiContextEntry[];
  narrativeIntent?: NarrativeIntent;
}

export interface PromptOptions {
  mine: PromptOption[];
  builtins: PromptOption[];
}

export function promptOptions(t: Translate, mode: AiOutputMode, settings: DocumentSettings, situation: StarterSituation, chosenKey: string | null): PromptOptions {
  const mine = settings.ai.operations
    .filter((op) => op.outputMode === mode)
    .map((op): PromptOption => ({ key: `custom:${op.id}`, origin: 'custom', id: op.id, label: op.label, instruction: op.instruction, ...(op.context ? { context: op.context } : {}) }));
  const builtins = startersFor(settings.storyOrganization)
    .filter((s) => s.outputMode === mode && (`starter:${s.id}` === chosenKey || isStarterAvailable(s, situation)))
    .map((s): PromptOption => ({
      key: `starter:${s.id}`,
      origin: 'builtin',
      id: s.id,
      label: t(starterLabelKey(s)),
      instruction: s.instruction,
      ...(s.context ? { context: s.context } : {}),
      ...(s.narrativeIntent ? { narrativeIntent: s.narrativeIntent } : {}),
    }));
  return { mine, builtins };
}

export const findOption = (options: PromptOptions, key: string | null): PromptOption | null =>
  key === null ? null : ([...options.mine, ...options.builtins].find((o) => o.key === key) ?? null);

export function isStoryCard(card: Card, column: readonly Card[], settings: DocumentSettings): boolean {
  const ns = commentNamespace(settings.playMode).toLowerCase();
  const group = card.groupId ? column.find((i) => i.id === card.groupId) : undefined;
  const tags = [...card.tags, ...(group?.tags ?? [])];
  return tags.some((tag) => parseStructuralTag(tag) !== null || tag.toLowerCase() === ns || tag.toLowerCase().startsWith(`${ns}/`));
}

export interface SituationInput {
  mode: AiOutputMode;
  scopeKind: ScopeKind;
  boards: readonly Board[];
  boardIndex: number;
  columnIndex: number;
  scopeCardIds: readonly string[];
  hasSelection: boolean;
  settings: DocumentSettings;
  offered: readonly Pick<ContextSource, 'id' | 'role'>[];
}

const words = (text: string) => text.split(/\s+/).filter(Boolean).length;

export function starterSituation(input: SituationInput): StarterSituation {
  const board = input.boards[input.boardIndex];
  const column = board?.columns[input.columnIndex];
  const located: { card: Card; column: readonly Card[] }[] = [];
  const add = (items: readonly Card[]) => items.forEach((card) => located.push({ card, column: items }));
  const whole = input.scopeKind === 'column' || input.scopeKind === 'board' || input.scopeKind === 'project';
  if (input.scopeKind === 'column') add(column?.items ?? []);
  else if (input.scopeKind === 'board') board?.columns.forEach((c) => !c.isArchive && add(c.items));
  else if (input.scopeKind === 'project') input.boards.forEach((b) => b.columns.forEach((c) => !c.isArchive && add(c.items)));
  else {
    const wanted = new Set(input.scopeCardIds);
    input.boards.forEach((b) => b.columns.forEach((c) => c.items.forEach((card) => wanted.has(card.id) && located.push({ card, column: c.items }))));
  }
  const cardCount = input.mode === 'rewrite' ? Math.max(input.scopeCardIds.length, located.length) : located.filter((l) => l.card.text.trim() !== '').length;
  const base: StarterSituation = {
    scopeKind: input.scopeKind,
    organization: input.settings.storyOrganization,
    hasSelection: input.hasSelection,
    cardCount,
    groupsComplete: true,
    offered: input.offered,
    splittableCards: 0,
  };
  if (input.mode !== 'edit') return base;
  const selected = new Set(located.map((l) => l.card.id));
  const groupsComplete =
    whole ||
    located.every(({ card, column: items }) =>
      card.kind === 'group' ? items.every((i) => i.groupId !== card.id || selected.has(i.id)) : card.groupId === null || (selected.has(card.groupId) && items.every((i) => i.groupId !== card.groupId || selected.has(i.id))),
    );
  const splittableCards = located.filter(({ card, column: items }) => card.kind === 'card' && words(card.text) >= 2 && !isStoryCard(card, items, input.settings)).length;
  return { ...base, groupsComplete, splittableCards };
}
