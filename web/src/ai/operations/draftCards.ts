// draft_cards: new cards proposed for a beat, read from "* " list items and checked against the story.
import type { ChatMessage } from '../../bridge';
import {
  anchorSource, downstreamSources, instructionSource, neighbourSources, organizationSource, referenceSources, upstreamSources,
  variableSources,
} from '../context/catalogue';
import { TARGET_GROUNDING } from '../context/primerTexts';
import type { ContextSource } from '../context/source';
import { commentNamespace } from '../../document/playModeSettings';
import { fail } from '../apply/failure';
import { readCardRecords } from './cardsAnswer';
import { validateCandidates } from './candidates';
import {
  allRouteSources, anchorRoute, cardTextsOf, identitySources, present, projectContext, scopePrimer, scopeSyntax, sheetSources,
  styleGuideOf, textOf, withoutDefaults,
} from './sourceHelpers';
import type { AiOperation } from './types';

const NOT_CONTEXT = new Set(['instruction', 'syntax', 'style', 'primer']);

export const draftCardsOperation: AiOperation = {
  id: 'draft_cards',
  resolveDefaults(scope, index, settings) {
    const anchor = scope.cardId;
    const texts = anchor ? cardTextsOf(index, [anchor]) : [];
    const out: (ContextSource | null)[] = [
      scopeSyntax(scope, index, settings),
      instructionSource('This beat', scope.instruction),
      scopePrimer(scope, index, settings, false, texts),
      organizationSource(settings.storyOrganization),
    ];
    if (anchor) {
      out.push(anchorSource(index, anchor, scope.sourceText ?? undefined));
      out.push(...neighbourSources(index, anchor).filter((s) => s.role === 'previous_in_column'));
      out.push(...upstreamSources(index, anchor, 1));
    }
    out.push(...identitySources(index, scope.instruction));
    out.push(...anchorRoute(index, anchor));
    const node = anchor ? index.nodeByCardId(anchor) : null;
    const names = [...new Set([...index.variablesMentionedIn(scope.instruction), ...(node ? index.variablesTouchedBy(node) : [])])];
    out.push(...variableSources(index, names, node));
    out.push(...referenceSources(index, scope.instruction));
    return present(out);
  },
  resolveOptional(scope, index, settings) {
    const defaults = this.resolveDefaults(scope, index, settings);
    const anchor = scope.cardId;
    const referenceIds = defaults.filter((s) => s.kind === 'reference').map((s) => s.id.slice('reference:'.length));
    const optional = [
      ...identitySources(index, null),
      ...sheetSources(index, scope.instruction, referenceIds),
      ...allRouteSources(index, anchor),
      ...(anchor ? [...upstreamSources(index, anchor, 2), ...downstreamSources(index, anchor, 1)] : []),
      ...(anchor ? neighbourSources(index, anchor).filter((s) => s.role === 'next_in_column') : []),
    ];
    return withoutDefaults(defaults, optional);
  },
  buildMessages(sources, scope, settings): ChatMessage[] {
    const ns = commentNamespace(settings.playMode);
    const syntax = textOf(sources, 'syntax');
    const primer = textOf(sources, 'primer');
    const style = styleGuideOf(settings);
    const system = [
      'You are drafting cards for a Tessmarch story document.',
      TARGET_GROUNDING,
      syntax ??
        `Reply with Tessmarch card source only: one "* " list item per card, body lines indented two spaces, metadata as a trailing :: line. Presentation directives use the ::#${ns}/ namespace.`,
      ...(primer ? [primer] : []),
      ...(style ? [`Follow this style guide:\n${style}`] : []),
    ].join('\n\n');
    const context = projectContext(sources, scope, NOT_CONTEXT);
    const user = [...(context ? [context] : []), `Beat:\n${scope.instruction}`].join('\n\n');
    return [
      { role: 'system', content: system },
      { role: 'user', content: user },
    ];
  },
  parseResult(answer, context) {
    const records = readCardRecords(answer);
    if (records.length === 0) fail('ai.draft.noCandidates');
    if (!context.destination) fail('ai.feedback.destinationGone');
    return { kind: 'cards', candidates: validateCandidates(records, context.destination, context.settings) };
  },
};
