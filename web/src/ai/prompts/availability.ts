// When a starter is offered, and which context a chosen prompt adds.
import type { AiContextEntry } from '../../document/aiSettings';
import { storyOrganizationLevels, type StoryOrganization } from '../../document/storyOrganization';
import type { ScopeKind } from '../context/layout';
import type { ContextSource } from '../context/source';
import { INTENT_LEVEL, type AiStarter } from './starters';

export interface StarterSituation {
  scopeKind: ScopeKind;
  organization: StoryOrganization;
  hasSelection: boolean;
  /** Rewrites: the rewrite targets; other modes: the non-blank cards in scope. */
  cardCount: number;
  /** Every selected group has all its members selected, and no card sits in a partly selected group. */
  groupsComplete: boolean;
  offered: readonly Pick<ContextSource, 'id' | 'role'>[];
  /** Cards of at least two words that are not story cards. */
  splittableCards: number;
}

function narrativeAvailable(starter: AiStarter, s: StarterSituation): boolean {
  if (!starter.narrativeIntent) return true;
  if (s.hasSelection) return false;
  const level = INTENT_LEVEL[starter.narrativeIntent];
  const structure = storyOrganizationLevels(s.organization).find((m) => m.level === level)?.structure;
  switch (structure) {
    case undefined:
      return false;
    case 'card':
      return s.splittableCards >= 1;
    case 'heading':
      return s.cardCount >= 1;
    default:
      if (s.cardCount < 2 || !s.groupsComplete) return false;
      return starter.narrativeIntent !== 'organizeActs' || s.scopeKind === 'board' || s.scopeKind === 'project';
  }
}

function targetsMet(starter: AiStarter, s: StarterSituation): boolean {
  return (starter.targets ?? []).every((target) => {
    if (target === 'selected_text') return s.hasSelection;
    if (target === 'one_card') return !s.hasSelection && s.cardCount === 1;
    return s.cardCount >= 2;
  });
}

export function isStarterAvailable(starter: AiStarter, situation: StarterSituation): boolean {
  if (!narrativeAvailable(starter, situation) || !targetsMet(starter, situation)) return false;
  const requires = starter.requires;
  return !requires || requires.length === 0 || situation.offered.some((source) => source.role !== undefined && requires.includes(source.role));
}

export function scopeNameOf(kind: ScopeKind): 'document' | 'board' | 'column' | 'cards' {
  if (kind === 'project' || kind === 'map') return 'document';
  if (kind === 'board' || kind === 'column') return kind;
  return 'cards';
}

/** Per rule, every offered source of the first preferred role that is offered at all. */
export function preferredSourceIds(
  rules: readonly AiContextEntry[] | undefined,
  scopeKind: ScopeKind,
  offered: readonly Pick<ContextSource, 'id' | 'role'>[],
): string[] {
  const name = scopeNameOf(scopeKind);
  const ids: string[] = [];
  for (const rule of rules ?? []) {
    if (rule.scopes !== undefined && !rule.scopes.includes(name)) continue;
    const role = rule.prefer.find((r) => offered.some((s) => s.role === r));
    if (role === undefined) continue;
    for (const source of offered) if (source.role === role && !ids.includes(source.id)) ids.push(source.id);
  }
  return ids;
}
