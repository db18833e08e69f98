// The shape of a context menu: pages of sections, each with entries and choice groups.
import type { ReactNode } from 'react';

export interface KeyLike {
  key: string;
  code?: string;
  altKey: boolean;
  ctrlKey: boolean;
  metaKey: boolean;
  shiftKey: boolean;
}

export interface MenuEntryItem {
  kind?: 'entry';
  id: string;
  label: string;
  icon?: ReactNode;
  detail?: string;
  /** The key label shown on the right. */
  shortcut?: string;
  /** The entry's own shortcut, which runs it while the menu is open. */
  matchesKey?: (event: KeyLike) => boolean;
  disabled?: boolean;
  destructive?: boolean;
  autoFocus?: boolean;
  /** A sub-page opened by the entry. */
  page?: MenuPage;
  /** The menu stays open after the entry ran. */
  keepOpen?: boolean;
  /** More words the menu's search finds the entry by. */
  keywords?: readonly string[];
  onSelect?: () => void;
}

export interface MenuChoice {
  id: string;
  label: string;
  checked: boolean;
  swatch?: string;
  disabled?: boolean;
  onSelect: () => void;
}

export interface MenuChoiceGroup {
  kind: 'choices';
  id: string;
  label: string;
  choices: MenuChoice[];
  /** Shown beside the group's label, e.g. "Mixed". */
  detail?: string;
  hint?: string;
}

export type MenuItem = MenuEntryItem | MenuChoiceGroup;

export interface MenuSection {
  id: string;
  title?: string;
  items: MenuItem[];
  /** The title opens and closes the section. */
  collapsible?: boolean;
  /** Open unless the stored state says otherwise. */
  defaultOpen?: boolean;
}

/** The stored open or closed state of a menu's sections. */
export interface SectionState {
  sections: Record<string, boolean>;
  defaultOpen?: boolean;
}

export interface MenuPage {
  id: string;
  title: string;
  context?: string;
  note?: string;
  sections: MenuSection[];
  footer?: MenuEntryItem;
}

export type MenuAnchor = { kind: 'element'; element: HTMLElement } | { kind: 'point'; x: number; y: number };

export type MenuCloseReason = 'select' | 'escape' | 'outside' | 'tab' | 'backdrop';

export function isChoiceGroup(item: MenuItem): item is MenuChoiceGroup {
  return item.kind === 'choices';
}

/** Every entry of a page (sections first, then the footer), for shortcut lookups. */
export function pageEntries(page: MenuPage): MenuEntryItem[] {
  const entries = page.sections.flatMap((s) => s.items.filter((i): i is MenuEntryItem => !isChoiceGroup(i)));
  return page.footer ? [...entries, page.footer] : entries;
}

export function readSectionState(key: string, storage: Storage | undefined = globalThis.localStorage): SectionState {
  try {
    const raw: unknown = JSON.parse(storage?.getItem(key) ?? 'null');
    if (!raw || typeof raw !== 'object') return { sections: {} };
    const r = raw as Record<string, unknown>;
    const sections: Record<string, boolean> = {};
    if (r.sections && typeof r.sections === 'object')
      for (const [id, open] of Object.entries(r.sections as Record<string, unknown>)) if (typeof open === 'boolean') sections[id] = open;
    return typeof r.defaultOpen === 'boolean' ? { sections, defaultOpen: r.defaultOpen } : { sections };
  } catch {
    return { sections: {} };
  }
}

export function sectionOpen(section: MenuSection, state: SectionState): boolean {
  if (!section.collapsible) return true;
  const stored = state.sections[section.id];
  if (stored !== undefined) return stored;
  if (state.defaultOpen !== undefined) return state.defaultOpen;
  return section.defaultOpen === true;
}

/**
 * Entries of the page and its sub-pages whose label, section or keywords hold every word of the
 * query, case-insensitively; a sub-page's entries are found by their parent's label too.
 */
export function searchMenu(page: MenuPage, query: string): MenuEntryItem[] {
  const words = query.toLowerCase().split(/\s+/).filter((w) => w !== '');
  if (words.length === 0) return [];
  const out: MenuEntryItem[] = [];
  const visit = (p: MenuPage, extra: readonly string[]) => {
    for (const section of p.sections) {
      for (const item of section.items) {
        if (isChoiceGroup(item)) continue;
        const haystack = [item.label, section.title ?? '', ...(item.keywords ?? []), ...extra].join(' ').toLowerCase();
        if (words.every((w) => haystack.includes(w))) out.push(item);
        if (item.page) visit(item.page, [...extra, item.label]);
      }
    }
  };
  visit(page, []);
  return out;
}

/** The page reached by following the ids of the entries that opened sub-pages. */
export function resolvePage(root: MenuPage, path: readonly string[]): MenuPage {
  let page = root;
  for (const id of path) {
    const next = pageEntries(page).find((e) => e.id === id)?.page;
    if (!next) return page;
    page = next;
  }
  return page;
}
