import type { AiTexts, TextTree } from './aiTexts';

function isTree(value: unknown): value is TextTree {
  return !!value && typeof value === 'object' && !Array.isArray(value);
}

// Deep merge in which the overlay's texts win.
export function mergeTexts(base: TextTree, overlay: TextTree): TextTree {
  const out: TextTree = { ...base };
  for (const [key, value] of Object.entries(overlay)) {
    const current = out[key];
    out[key] = isTree(current) && isTree(value) ? mergeTexts(current, value) : value;
  }
  return out;
}

// The resource of one language: the interface table with the AI dialogs as `ai`, the AI settings
// over `settings`, and the AI categories over `settings.categories`.
export function assembleResource(table: TextTree, ai: AiTexts): TextTree {
  const existingSettings = isTree(table.settings) ? table.settings : {};
  let settings = mergeTexts(existingSettings, ai.settings);
  const categories = isTree(settings.categories) ? settings.categories : {};
  settings = { ...settings, categories: mergeTexts(categories, ai.categories) };
  return { ...table, ai: ai.dialogs, settings };
}
