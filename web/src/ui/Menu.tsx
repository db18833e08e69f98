// The one context-menu frame: a header, sections of entries, sub-pages and choice groups, on
// Radix's menu primitive. Radix gives the roles, activation, moving between entries with the
// arrows (wrapping), the Escape key and the stack of layers. Ours are the placement (beside the
// anchor with its own fall-backs, or a bottom sheet), the typeahead with its 700 ms rule, the
// pages, the entries' shortcuts, the Tab rule and where focus goes on opening and closing.
import * as DropdownMenu from '@radix-ui/react-dropdown-menu';
import { useCallback, useEffect, useLayoutEffect, useRef, useState, type KeyboardEvent as ReactKeyboardEvent } from 'react';
import { createPortal } from 'react-dom';
import { useTranslation } from 'react-i18next';
import { PLATFORM } from '../windows/platform';
import { registerMenuReturn } from './focusReturn';
import { BackRow, ChoiceGroupRows, EntryRow } from './MenuEntries';
import { MenuGrip } from './MenuGrip';
import {
  isChoiceGroup,
  pageEntries,
  readSectionState,
  resolvePage,
  searchMenu,
  sectionOpen,
  type MenuAnchor,
  type MenuCloseReason,
  type MenuEntryItem,
  type MenuPage,
  type SectionState,
} from './menuTypes';
import type { Placement, Size } from './placement';
import { focusableWithin, isTextField } from './textFields';
import { EMPTY_TYPEAHEAD, typeahead } from './typeahead';
import { useMenuPlacement } from './useMenuPlacement';
import './ui.css';

export interface MenuProps {
  page: MenuPage;
  anchor: MenuAnchor;
  onClose: (reason: MenuCloseReason) => void;
  placement?: Placement;
  offset?: number;
  /** 'auto' shows a bottom sheet on phones and tablets. */
  presentation?: 'auto' | 'popover' | 'sheet';
  /** An open card editor stays open while this menu is used. */
  keepsEditorOpen?: boolean;
  /** Answers true for outside presses that must not close the menu. */
  vetoOutsidePress?: (target: EventTarget | null) => boolean;
  /** Leaves focus on the anchor: pointer presses inside the menu do not take it. */
  keepAnchorFocus?: boolean;
  /** A grip at the top moves the menu. */
  movable?: boolean;
  /** A fixed size in place of the measured one: that width and at least that height. */
  size?: Size;
  /** Where focus goes when the menu closes and leaves it nowhere; by default the anchor element
   *  or what had focus before the menu opened. */
  returnFocus?: HTMLElement | null;
  /** A search field over the main page, finding entries of its sub-pages too. */
  search?: { label: string; emptyText: string };
  /** Where the open or closed state of collapsible sections is kept. */
  sectionStateKey?: string;
}

const ITEM_SELECTOR = '[data-menu-item]:not([aria-disabled="true"])';
const LETTER = /\p{L}|\p{N}/u;

function sheetByDefault(): boolean {
  return PLATFORM === 'ios' || PLATFORM === 'android';
}

/** The ids of the entries that lead from the page to the sub-page holding `entry`, and to it. */
function pathTo(page: MenuPage, entry: MenuEntryItem): string[] | null {
  for (const e of pageEntries(page)) {
    if (e === entry) return entry.page ? [e.id] : [];
    if (e.page) {
      const below = pathTo(e.page, entry);
      if (below) return [e.id, ...below];
    }
  }
  return null;
}

export function Menu(props: MenuProps) {
  const { page: root, anchor, onClose } = props;
  const { t } = useTranslation();
  const [panel, setPanel] = useState<HTMLDivElement | null>(null);
  const [backdrop, setBackdrop] = useState<HTMLDivElement | null>(null);
  const [path, setPath] = useState<string[]>([]);
  const returnFocusTo = useRef<string | null>(null);
  const typed = useRef(EMPTY_TYPEAHEAD);
  const closedBy = useRef<MenuCloseReason | null>(null);
  const focusedBefore = useRef<Element | null>(typeof document === 'undefined' ? null : document.activeElement);
  const [query, setQuery] = useState('');
  const [sections, setSections] = useState<SectionState>(() => (props.sectionStateKey ? readSectionState(props.sectionStateKey) : { sections: {} }));
  const searchField = useRef<HTMLInputElement>(null);
  const searching = !!props.search && path.length === 0 && query.trim() !== '';
  const resolved = resolvePage(root, path);
  const results = searching ? searchMenu(root, query) : [];
  const page: MenuPage = searching ? { ...resolved, sections: [{ id: 'results', items: results }], footer: undefined } : resolved;
  const toggleSection = (id: string, open: boolean) => {
    const next = { ...sections, sections: { ...sections.sections, [id]: open } };
    setSections(next);
    if (!props.sectionStateKey) return;
    try {
      localStorage.setItem(props.sectionStateKey, JSON.stringify(next));
    } catch {
      // The state then lasts while the menu is open.
    }
  };
  const sheet = props.presentation === 'sheet' || (props.presentation !== 'popover' && sheetByDefault());
  const { position, shift, setShift } = useMenuPlacement({
    panel,
    anchor,
    sheet,
    backdrop,
    placement: props.placement ?? 'right-start',
    offset: props.offset ?? 12,
    size: props.size,
  });

  const close = useCallback(
    (reason: MenuCloseReason) => {
      closedBy.current = reason;
      onClose(reason);
    },
    [onClose],
  );

  const items = useCallback(() => [...(panel?.querySelectorAll<HTMLElement>(ITEM_SELECTOR) ?? [])], [panel]);

  // Focus follows the page: its marked entry, its first entry, or back to the entry that opened a page.
  // A hidden element cannot take focus, so this waits until the menu has been placed.
  const shown = position !== null;
  useLayoutEffect(() => {
    if (!shown) return;
    if (props.search && path.length === 0 && !returnFocusTo.current) {
      searchField.current?.focus({ preventScroll: true });
      return;
    }
    const list = items();
    const back = returnFocusTo.current;
    returnFocusTo.current = null;
    const target =
      (back ? list.find((el) => el.dataset.entryId === back) : undefined) ??
      list.find((el) => el.dataset.autofocus === 'true' && !el.dataset.back) ??
      list.find((el) => !el.dataset.back) ??
      list[0];
    target?.focus({ preventScroll: true });
    // The search field keeps focus while the results change.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [page.id, items, shown]);

  // The opening click must not close the menu, so outside presses count from the next frame on.
  // They are seen in the capture phase, before the pressed element's own handlers.
  useEffect(() => {
    const onPress = (event: PointerEvent) => {
      const target = event.target as Node | null;
      if (panel?.contains(target) || backdrop?.contains(target)) return;
      if (props.vetoOutsidePress?.(event.target)) return;
      close('outside');
    };
    const frame = requestAnimationFrame(() => document.addEventListener('pointerdown', onPress, true));
    return () => {
      cancelAnimationFrame(frame);
      document.removeEventListener('pointerdown', onPress, true);
    };
  }, [close, panel, backdrop, props.vetoOutsidePress]);

  const openPage = (entry: MenuEntryItem) => {
    if (searching) {
      // A found entry of a sub-page opens its own page: the path to it from the main page.
      const trail = pathTo(root, entry);
      setQuery('');
      setPath(trail ?? [entry.id]);
      return;
    }
    setPath((p) => [...p, entry.id]);
  };
  const goBack = () => {
    returnFocusTo.current = path[path.length - 1] ?? null;
    setPath((p) => p.slice(0, -1));
  };

  const run = (entry: MenuEntryItem) => {
    if (entry.disabled) return;
    if (entry.page) return openPage(entry);
    entry.onSelect?.();
    if (!entry.keepOpen) close('select');
  };

  // Runs before Radix's own handlers on the entries, which a handled key never reaches.
  const onKeyDownCapture = (event: ReactKeyboardEvent<HTMLDivElement>) => {
    if (event.nativeEvent.isComposing) return;
    const target = event.target as HTMLElement;
    if (target.closest('[data-menu-grip]')) return;
    const own = isTextField(target) ? undefined : pageEntries(page).find((e) => !e.disabled && e.matchesKey?.(event));
    if (own) {
      event.preventDefault();
      event.stopPropagation();
      return run(own);
    }
    if (event.key === 'Tab') return onTab(event);
    if (event.altKey || event.ctrlKey || event.metaKey || isTextField(target)) return;
    const focusedEntry = pageEntries(page).find((e) => e.id === target.dataset.entryId);
    switch (event.key) {
      case 'ArrowLeft':
        if (path.length > 0) {
          event.preventDefault();
          goBack();
        }
        return;
      case 'ArrowRight':
        if (focusedEntry?.page && !focusedEntry.disabled) {
          event.preventDefault();
          openPage(focusedEntry);
        }
        return;
      case 'Enter':
      case ' ':
        // Activation goes through the entry's click, which keeps Space out of Radix's typeahead.
        if (target.matches('[data-menu-item]')) {
          event.preventDefault();
          target.click();
        }
        return;
    }
    if (event.key.length !== 1) return;
    // Radix searches with rules of its own; every typed character is ours.
    event.preventDefault();
    if (!LETTER.test(event.key)) return;
    const list = items();
    const labels = list.map((el) => el.dataset.label ?? el.textContent ?? '');
    const result = typeahead(typed.current, event.key, Date.now(), labels, list.indexOf(document.activeElement as HTMLElement));
    typed.current = result.state;
    if (result.index !== null) list[result.index]?.focus({ preventScroll: true });
  };

  const onTab = (event: ReactKeyboardEvent<HTMLDivElement>) => {
    event.preventDefault();
    const form = panel?.querySelector('form');
    if (!form) return close('tab');
    // Inside a search area only leaving its last control (or its first, backwards) closes the menu.
    const controls = focusableWithin(form);
    const at = controls.indexOf(document.activeElement as HTMLElement);
    const next = at < 0 ? -1 : at + (event.shiftKey ? -1 : 1);
    if (next < 0 || next >= controls.length) return close('tab');
    controls[next]!.focus();
  };

  const onEscapeKeyDown = (event: KeyboardEvent) => {
    event.preventDefault();
    if (event.isComposing) return;
    if (path.length > 0) goBack();
    else close('escape');
  };

  // Focus lost with the menu goes back to the card or control it belongs to; after a press
  // elsewhere it stays where that press put it.
  const returnTarget = useCallback(
    () => props.returnFocus ?? (anchor.kind === 'element' ? anchor.element : null) ?? focusedBefore.current,
    [props.returnFocus, anchor],
  );
  useEffect(() => (panel ? registerMenuReturn(panel, returnTarget) : undefined), [panel, returnTarget]);
  const onCloseAutoFocus = (event: Event) => {
    event.preventDefault();
    if (closedBy.current === 'outside') return;
    const active = document.activeElement;
    if (active && active !== document.body && active.isConnected) return;
    const target = returnTarget();
    if (target instanceof HTMLElement && target.isConnected) target.focus({ preventScroll: true });
  };

  const hidden = !shown;
  const style = {
    maxHeight: position?.maxHeight,
    width: position?.width ?? props.size?.width,
    minHeight: props.size ? Math.min(props.size.height, position?.maxHeight ?? Infinity) : undefined,
    visibility: hidden ? ('hidden' as const) : undefined,
  };

  return (
    <DropdownMenu.Root open modal={false} onOpenChange={(open) => (open ? undefined : close('outside'))}>
      {/* Radix places the menu below this point, shifted by the offsets our placement worked out. */}
      {createPortal(
        <DropdownMenu.Trigger asChild>
          <span className="tm-menu-origin" aria-hidden="true" tabIndex={-1} />
        </DropdownMenu.Trigger>,
        document.body,
      )}
      {sheet
        ? createPortal(
            <div ref={setBackdrop} className="tm-menu-backdrop" data-menu-backdrop="" onPointerDown={(e) => e.target === e.currentTarget && close('backdrop')} />,
            document.body,
          )
        : null}
      <DropdownMenu.Portal>
        <DropdownMenu.Content
          ref={setPanel}
          loop
          side="bottom"
          align="start"
          sideOffset={position?.top ?? 0}
          alignOffset={position?.left ?? 0}
          avoidCollisions={false}
          aria-label={t('contextMenu.label')}
          aria-labelledby={undefined}
          className={sheet ? 'tm-menu tm-menu-sheet' : 'tm-menu'}
          style={style}
          data-menu-panel=""
          data-keeps-card-editor-open={props.keepsEditorOpen ? 'true' : undefined}
          onCloseAutoFocus={onCloseAutoFocus}
          onEscapeKeyDown={onEscapeKeyDown}
          onPointerDownOutside={(e) => e.preventDefault()}
          onFocusOutside={(e) => e.preventDefault()}
          onInteractOutside={(e) => e.preventDefault()}
          onKeyDownCapture={onKeyDownCapture}
          onPointerDown={props.keepAnchorFocus ? (e) => e.preventDefault() : undefined}
          onContextMenu={(e) => e.preventDefault()}
        >
          {props.movable ? <MenuGrip label={t('contextMenu.move')} shift={shift} onShift={setShift} /> : null}
          <div className="tm-menu-header">
            <div className="tm-menu-title">{page.title}</div>
            {page.context ? <div className="tm-menu-context">{page.context}</div> : null}
          </div>
          {/* Keys typed into a field of the menu stay the field's: Radix would search with them. */}
          <div className="tm-menu-body" onKeyDown={(e) => isTextField(e.target) && e.stopPropagation()}>
            {path.length > 0 ? <BackRow label={t('contextMenu.back')} onBack={goBack} keepFocus={props.keepAnchorFocus} /> : null}
            {props.search && path.length === 0 ? (
              <input
                ref={searchField}
                type="search"
                className="tm-menu-search"
                aria-label={props.search.label}
                placeholder={props.search.label}
                value={query}
                onChange={(e) => setQuery(e.target.value)}
                onKeyDown={(e) => {
                  // Enter takes the first match, so a search is one key away from its answer.
                  if (e.key === 'Enter' && !e.nativeEvent.isComposing && searching && results[0]) {
                    e.preventDefault();
                    run(results[0]);
                    return;
                  }
                  if (e.key !== 'ArrowDown' && e.key !== 'ArrowUp') return;
                  e.preventDefault();
                  const list = items();
                  (e.key === 'ArrowDown' ? list[0] : list[list.length - 1])?.focus({ preventScroll: true });
                }}
              />
            ) : null}
            {searching && results.length === 0 ? <div className="tm-menu-note" role="status">{props.search!.emptyText}</div> : null}
            {page.note ? <div className="tm-menu-note">{page.note}</div> : null}
            {page.sections.map((section) => (
              <DropdownMenu.Group key={section.id} aria-label={section.title} className="tm-menu-section">
                {section.title && section.collapsible && !searching ? (
                  <button
                    type="button"
                    className="tm-menu-section-title tm-menu-section-toggle"
                    aria-expanded={sectionOpen(section, sections)}
                    onClick={() => toggleSection(section.id, !sectionOpen(section, sections))}
                  >
                    {sectionOpen(section, sections) ? '▾ ' : '▸ '}
                    {section.title}
                  </button>
                ) : section.title ? (
                  <div className="tm-menu-section-title" aria-hidden="true">
                    {section.title}
                  </div>
                ) : null}
                {(searching || sectionOpen(section, sections) ? section.items : []).map((item) =>
                  isChoiceGroup(item) ? (
                    <ChoiceGroupRows key={item.id} group={item} onChosen={() => close('select')} keepFocus={props.keepAnchorFocus} />
                  ) : (
                    <EntryRow key={item.id} entry={item} onRun={run} keepFocus={props.keepAnchorFocus} />
                  ),
                )}
              </DropdownMenu.Group>
            ))}
            {page.footer ? (
              <div className="tm-menu-footer">
                <EntryRow entry={page.footer} onRun={run} keepFocus={props.keepAnchorFocus} />
              </div>
            ) : null}
          </div>
        </DropdownMenu.Content>
      </DropdownMenu.Portal>
    </DropdownMenu.Root>
  );
}
