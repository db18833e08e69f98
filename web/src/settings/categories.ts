// The dialog's categories in display order, and the search over them.
import type { ReactNode } from 'react';

export type CategoryKey =
  | 'general'
  | 'shortcuts'
  | 'fileSaving'
  | 'appearance'
  | 'scrolling'
  | 'board'
  | 'typography'
  | 'boardTheme'
  | 'assets'
  | 'import'
  | 'export'
  | 'translation'
  | 'ai';

export type SettingsScope = 'document' | 'app' | 'mixed' | 'device' | 'board';

export interface CategoryInfo {
  key: CategoryKey;
  scope: SettingsScope;
  /** The document tools need a file to act on. */
  needsFile?: true;
}

export const CATEGORIES: readonly CategoryInfo[] = [
  { key: 'general', scope: 'document' },
  { key: 'shortcuts', scope: 'app' },
  { key: 'fileSaving', scope: 'mixed' },
  { key: 'appearance', scope: 'mixed' },
  { key: 'scrolling', scope: 'device' },
  { key: 'board', scope: 'board' },
  { key: 'typography', scope: 'board' },
  { key: 'boardTheme', scope: 'board' },
  { key: 'assets', scope: 'document', needsFile: true },
  { key: 'import', scope: 'document', needsFile: true },
  { key: 'export', scope: 'mixed', needsFile: true },
  { key: 'translation', scope: 'document', needsFile: true },
  { key: 'ai', scope: 'mixed' },
];

export function isCategoryKey(value: unknown): value is CategoryKey {
  return typeof value === 'string' && CATEGORIES.some((c) => c.key === value);
}

/** A titled block of a category with the texts the search looks at. */
export interface SettingsRow {
  id: string;
  texts: string[];
  render: () => ReactNode;
}

export interface CategoryView {
  key: CategoryKey;
  title: string;
  description: string;
  scopeLabel: string;
  /** Texts the category answers to beyond its own and its rows'. */
  extraTexts?: string[];
  rows: SettingsRow[];
}

export interface ShownCategory {
  view: CategoryView;
  rows: SettingsRow[];
}

export function searchKey(text: string, locale?: string): string {
  return text.trim().toLocaleLowerCase(locale);
}

function anyContains(texts: readonly string[], query: string, locale?: string): boolean {
  return texts.some((text) => searchKey(text, locale).includes(query));
}

/**
 * The categories matching the query and, in each, the rows to show: all of them when the
 * category's own texts match, else only the matching rows.
 */
export function searchCategories(views: readonly CategoryView[], query: string, locale?: string): ShownCategory[] {
  const q = searchKey(query, locale);
  if (q === '') return views.map((view) => ({ view, rows: view.rows }));
  return views.flatMap((view) => {
    const own = anyContains([view.title, view.description, view.scopeLabel, ...(view.extraTexts ?? [])], q, locale);
    const rows = view.rows.filter((row) => anyContains(row.texts, q, locale));
    if (!own && rows.length === 0) return [];
    return [{ view, rows: own && rows.length === 0 ? view.rows : rows }];
  });
}
