// Pieces the operations share when they choose sources and write messages.
import type { DocumentSettings } from '../../document';
import { commentNamespace } from '../../document/playModeSettings';
import type { BuiltSource } from '../budget/snapshot';
import { characterSources, primerSource, routeSource, syntaxSource } from '../context/catalogue';
import { targetLayout } from '../context/layout';
import { needsCuePrimer } from '../context/primers';
import type { ContextSource } from '../context/source';
import type { StoryContextIndex } from '../context/storyIndex';
import { targetScopeOf } from './scope';
import type { AiScope } from './types';

export const present = <T>(list: readonly (T | null | undefined)[]): T[] => list.filter((x): x is T => x != null);

export function cardTextsOf(index: StoryContextIndex, ids: readonly string[]): string[] {
  return index.cardsByIds(ids).map((c) => c.text);
}

export function scopePrimer(scope: AiScope, index: StoryContextIndex, settings: DocumentSettings, withModel: boolean, texts: readonly string[]) {
  const cues = settings.storyCues;
  return primerSource(withModel, needsCuePrimer(scope.instruction, cues, texts), cues);
}

export function scopeSyntax(scope: AiScope, index: StoryContextIndex, settings: DocumentSettings): ContextSource {
  return syntaxSource(scope.instruction, index.usesPlayDirectives, commentNamespace(settings.playMode));
}

/** Identity sources (no sheets) of the characters a text names, or of all. */
export function identitySources(index: StoryContextIndex, mentionedIn: string | null): ContextSource[] {
  const mentioned = mentionedIn === null ? null : new Set(index.charactersMentionedIn(mentionedIn).map((c) => `character:${c.id}`));
  return characterSources(index, mentionedIn ?? '').filter((s) => s.kind === 'character' && (mentioned === null || mentioned.has(s.id)));
}

/** Character sheets of the characters a text names, leaving out the given card ids. */
export function sheetSources(index: StoryContextIndex, mentionedIn: string, excludedCards: readonly string[]): ContextSource[] {
  const excluded = new Set(excludedCards.map((id) => `[card:${id}] `));
  return characterSources(index, mentionedIn).filter(
    (s) => s.kind === 'character_sheet' && s.role === 'character_sheet' && ![...excluded].some((m) => s.build().startsWith(m)),
  );
}

export function allRouteSources(index: StoryContextIndex, ownCardId: string | null): ContextSource[] {
  const own = ownCardId ? index.routeOf(ownCardId)?.id : undefined;
  const routes = new Set(index.play.nodes.map((n) => n.route));
  return [...routes].map((route) => routeSource(index, route, route === own));
}

export function anchorRoute(index: StoryContextIndex, cardId: string | null): ContextSource[] {
  const route = cardId ? index.routeOf(cardId) : null;
  return route ? [routeSource(index, route.id, true)] : [];
}

export const withoutDefaults = (defaults: readonly ContextSource[], optional: readonly ContextSource[]) => {
  const ids = new Set(defaults.map((s) => s.id));
  const seen = new Set<string>();
  return optional.filter((s) => !ids.has(s.id) && !seen.has(s.id) && seen.add(s.id));
};

export const styleGuideOf = (settings: DocumentSettings): string => settings.ai?.styleGuide?.trim() ?? '';

export const textOf = (sources: readonly BuiltSource[], kind: string) => sources.find((s) => s.source.kind === kind)?.text;

export function projectContext(sources: readonly BuiltSource[], scope: AiScope, skip: ReadonlySet<string>): string | null {
  const rest = sources.filter((s) => !skip.has(s.source.kind));
  if (rest.length === 0) return null;
  return `Project context:\n\n${targetLayout(rest, targetScopeOf(scope))}`;
}
