// Source texts built once per document state, source and budget: a keystroke in the instruction
// rebuilds only the sources that read it.
import type { ContextSource } from './source';

const texts = new WeakMap<object, Map<string, string>>();

function slot(state: object): Map<string, string> {
  let map = texts.get(state);
  if (!map) {
    map = new Map();
    texts.set(state, map);
  }
  return map;
}

/**
 * The source with its texts kept for this document state. `inputs` names what else the text
 * depends on (for example the words of the instruction that choose a primer).
 */
export function memoised(state: object, source: ContextSource, inputs = ''): ContextSource {
  const key = `${source.id}\u0000${inputs}`;
  const cache = slot(state);
  const fit = source.fit;
  return {
    ...source,
    build: () => {
      const found = cache.get(key);
      if (found !== undefined) return found;
      const text = source.build();
      cache.set(key, text);
      return text;
    },
    ...(fit
      ? {
          fit: (budget: number) => {
            const at = `${key}\u0000${budget}`;
            const found = cache.get(at);
            if (found !== undefined) return found;
            const text = fit(budget);
            cache.set(at, text);
            return text;
          },
        }
      : {}),
  };
}
