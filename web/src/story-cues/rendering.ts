// What the card renderer needs to draw a board's cues and heading folds.
import type { CueRendering } from '../card-content/types';
import type { Board, DocumentSettings } from '../document';
import { cueTypesInForce } from './definitions';

const cache = new WeakMap<object, Map<string, CueRendering>>();

/** One value per settings, outline and scope, so cards drawn with it are not drawn again. */
export function cueRendering(settings: Pick<DocumentSettings, 'storyCues'>, board: Board | undefined, scopePrefix: string): CueRendering {
  const outline = board?.settings.headingOutline;
  const key = `${scopePrefix}\u0000${outline?.enabled ? JSON.stringify(outline) : ''}`;
  let perSettings = cache.get(settings.storyCues);
  if (!perSettings) cache.set(settings.storyCues, (perSettings = new Map()));
  const known = perSettings.get(key);
  if (known) return known;
  const rendering: CueRendering = {
    definitions: cueTypesInForce(settings.storyCues),
    headingOutline: outline?.enabled ? { indent: outline.indent, colors: outline.colors, levels: outline.levels } : null,
    foldScopePrefix: scopePrefix,
  };
  perSettings.set(key, rendering);
  return rendering;
}
