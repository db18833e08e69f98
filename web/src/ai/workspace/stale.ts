// Whether the document moved on since a request was opened, so its result may no longer apply.
import type { DocumentSettings } from '../../document';
import type { DocumentWindowState } from '../../document-state/state';

type Compared = Pick<DocumentWindowState, 'boards' | 'documentHandle' | 'settings'>;

/** Settings equal for a request: the writer's saved prompts do not count. */
export function requestSettingsEqual(a: DocumentSettings, b: DocumentSettings): boolean {
  if (a === b) return true;
  if (a.ai.styleGuide !== b.ai.styleGuide || a.ai.temperature !== b.ai.temperature) return false;
  const keys = new Set([...Object.keys(a), ...Object.keys(b)]);
  for (const key of keys) {
    if (key === 'ai') continue;
    if ((a as unknown as Record<string, unknown>)[key] !== (b as unknown as Record<string, unknown>)[key]) return false;
  }
  return true;
}

export function isStale(baseline: Compared, live: Compared): boolean {
  return baseline.boards !== live.boards || baseline.documentHandle !== live.documentHandle || !requestSettingsEqual(baseline.settings, live.settings);
}
