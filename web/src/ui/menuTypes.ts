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
