// The two sources every request panel adds to an operation's defaults.
import type { DocumentSettings } from '../../document';
import { scopeDetailSource, styleSource } from '../context/catalogue';
import { scopeDetailLabel } from '../context/layout';
import type { ContextSource } from '../context/source';
import { targetScopeOf } from './scope';
import type { AiScope } from './types';

export function withPanelSources(defaults: readonly ContextSource[], scope: AiScope, settings: DocumentSettings): ContextSource[] {
  const style = styleSource(settings.ai?.styleGuide ?? '');
  const detail = scope.contextText && scope.contextText.trim() !== '' ? scopeDetailSource(scopeDetailLabel(targetScopeOf(scope)), scope.contextText) : null;
  return [...defaults, ...(style ? [style] : []), ...(detail ? [detail] : [])];
}
