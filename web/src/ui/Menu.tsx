// The one context-menu frame: a header, sections of entries, sub-pages and choice groups,
// keyboard navigation, and placement beside an element or at a point.
import { useCallback, useEffect, useLayoutEffect, useRef, useState, type KeyboardEvent as ReactKeyboardEvent } from 'react';
import { createPortal } from 'react-dom';
import { useTranslation } from 'react-i18next';
import { PLATFORM } from '../windows/platform';
import {
  isChoiceGroup,
  pageEntries,
  resolvePage,
  type MenuAnchor,
  type MenuChoiceGroup,
  type MenuCloseReason,
  type MenuEntryItem,
  type MenuPage,
} from './menuTypes';
import { placePopover, pointRect, type Placement, type Rect } from './placement';
import { isTextField } from './textFields';
import { EMPTY_TYPEAHEAD, typeahead } from './typeahead';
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
}

const ITEM_SELECTOR = '[data-menu-item]:not([aria-disabled="true"])';

function anchorRect(anchor: MenuAnchor): Rect {
  if (anchor.kind === 'point') return pointRect(anchor.x, anchor.y);
  const r = anchor.element.getBoundingClientRect();
  return { left: r.left, top: r.top, width: r.width, height: r.height };
}

function sheetByDefault(): boolean {
  return PLATFORM === 'ios' || PLATFORM === 'android';
}

export function Menu(props: MenuProps) {
  const { page: root, anchor, onClose } = props;
  const { t } = useTranslation();
  const panel = useRef<HTMLDivElement>(null);
  const [path, setPath] = useState<string[]>([]);
  const [position, setPosition] = useState<{ left: number; top: number; maxHeight: number } | null>(null);
  const returnFocusTo = useRef<string | null>(null);
  const typed = useRef(EMPTY_TYPEAHEAD);
  const page = resolvePage(root, path);
  const sheet = props.presentation === 'sheet' || (props.presentation !== 'popover' && sheetByDefault());

  const items = useCallback(() => [...(panel.current?.querySelectorAll<HTMLElement>(ITEM_SELECTOR) ?? [])], []);

  const place = useCallback(() => {
    const el = panel.current;
    if (!el || sheet) return;
    const box = el.getBoundingClientRect();
    setPosition(
      placePopover({
        anchor: anchorRect(anchor),
        size: { width: box.width, height: box.height },
        viewport: { width: window.innerWidth, height: window.innerHeight },
        placement: props.placement ?? 'right-start',
        offset: props.offset ?? 12,
      }),
    );
  }, [anchor, props.placement, props.offset, sheet]);

  useLayoutEffect(() => {
    place();
    window.addEventListener('resize', place);
    window.addEventListener('scroll', place, true);
    const observer = typeof ResizeObserver === 'undefined' ? null : new ResizeObserver(() => place());
    if (observer && panel.current) observer.observe(panel.current);
    return () => {
      window.removeEventListener('resize', place);
      window.removeEventListener('scroll', place, true);
      observer?.disconnect();
    };
  }, [place]);

  // Focus follows the page: its marked entry, its first entry, or back to the entry that opened a page.
  // A hidden element cannot take focus, so this waits until the pop-over has been placed.
  const shown = sheet || position !== null;
  useLayoutEffect(() => {
    if (!shown) return;
    const list = items();
    const back = returnFocusTo.current;
    returnFocusTo.current = null;
    const target =
      (back ? list.find((el) => el.dataset.entryId === back) : undefined) ??
      list.find((el) => el.dataset.autofocus === 'true' && !el.dataset.back) ??
      list.find((el) => !el.dataset.back) ??
      list[0];
    target?.focus();
  }, [page.id, items, shown]);

  // The opening click must not close the menu, so outside presses count from the next frame on.
  useEffect(() => {
    const onPress = (event: PointerEvent) => {
      if (panel.current?.contains(event.target as Node)) return;
      if (props.vetoOutsidePress?.(event.target)) return;
      onClose('outside');
    };
    const frame = requestAnimationFrame(() => document.addEventListener('pointerdown', onPress, true));
    return () => {
      cancelAnimationFrame(frame);
      document.removeEventListener('pointerdown', onPress, true);
    };
  }, [onClose, props.vetoOutsidePress]);

  const openPage = (entry: MenuEntryItem) => {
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
    if (!entry.keepOpen) onClose('select');
  };

  const onKeyDown = (event: ReactKeyboardEvent<HTMLDivElement>) => {
    const native = event.nativeEvent;
    if (native.isComposing) return;
    const own = pageEntries(page).find((e) => !e.disabled && e.matchesKey?.(event));
    if (own) {
      event.preventDefault();
      event.stopPropagation();
      return run(own);
    }
    if (event.key === 'Escape') {
      event.preventDefault();
      event.stopPropagation();
      return path.length > 0 ? goBack() : onClose('escape');
    }
    if (event.key === 'Tab') {
      if (panel.current?.querySelector('form')) return;
      event.preventDefault();
      return onClose('tab');
    }
    if (event.altKey || event.ctrlKey || event.metaKey || isTextField(event.target)) return;
    const list = items();
    const current = list.indexOf(document.activeElement as HTMLElement);
    const focusAt = (index: number) => list[(index + list.length) % list.length]?.focus();
    const focusedEntry = pageEntries(page).find((e) => e.id === (document.activeElement as HTMLElement | null)?.dataset.entryId);
    switch (event.key) {
      case 'ArrowDown':
        event.preventDefault();
        return focusAt(current + 1);
      case 'ArrowUp':
        event.preventDefault();
        return focusAt(current < 0 ? -1 : current - 1);
      case 'Home':
        event.preventDefault();
        return focusAt(0);
      case 'End':
        event.preventDefault();
        return focusAt(list.length - 1);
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
    }
    if (event.key.length === 1 && /\p{L}|\p{N}/u.test(event.key)) {
      const labels = list.map((el) => el.dataset.label ?? el.textContent ?? '');
      const result = typeahead(typed.current, event.key, Date.now(), labels, current);
      typed.current = result.state;
      if (result.index !== null) {
        event.preventDefault();
        list[result.index]?.focus();
      }
    }
  };

  const style = sheet
    ? undefined
    : position
      ? { left: position.left, top: position.top, maxHeight: position.maxHeight }
      : { visibility: 'hidden' as const, left: 0, top: 0 };

  const body = (
    <div
      ref={panel}
      role="menu"
      aria-label={t('contextMenu.label')}
      className={sheet ? 'tm-menu tm-menu-sheet' : 'tm-menu'}
      style={style}
      data-keeps-card-editor-open={props.keepsEditorOpen ? 'true' : undefined}
      onKeyDown={onKeyDown}
      onPointerDown={props.keepAnchorFocus ? (e) => e.preventDefault() : undefined}
      onContextMenu={(e) => e.preventDefault()}
    >
      <div className="tm-menu-header">
        <div className="tm-menu-title">{page.title}</div>
        {page.context ? <div className="tm-menu-context">{page.context}</div> : null}
      </div>
      {path.length > 0 ? (
        <button type="button" role="menuitem" className="tm-menu-entry" data-menu-item="" data-back="true" data-label={t('contextMenu.back')} onClick={goBack}>
          {`← ${t('contextMenu.back')}`}
        </button>
      ) : null}
      {page.note ? <div className="tm-menu-note">{page.note}</div> : null}
      {page.sections.map((section) => (
        <div key={section.id} role="group" aria-label={section.title} className="tm-menu-section">
          {section.title ? <div className="tm-menu-section-title" aria-hidden="true">{section.title}</div> : null}
          {section.items.map((item) =>
            isChoiceGroup(item) ? <ChoiceGroupView key={item.id} group={item} onClose={() => onClose('select')} /> : <EntryView key={item.id} entry={item} onRun={run} />,
          )}
        </div>
      ))}
      {page.footer ? (
        <div className="tm-menu-footer">
          <EntryView entry={page.footer} onRun={run} />
        </div>
      ) : null}
    </div>
  );

  if (!sheet) return createPortal(body, document.body);
  return createPortal(
    <div className="tm-menu-backdrop" data-menu-backdrop="" onPointerDown={(e) => e.target === e.currentTarget && onClose('backdrop')}>
      {body}
    </div>,
    document.body,
  );
}

function EntryView({ entry, onRun }: { entry: MenuEntryItem; onRun: (entry: MenuEntryItem) => void }) {
  return (
    <button
      type="button"
      role="menuitem"
      className={entry.destructive ? 'tm-menu-entry tm-menu-destructive' : 'tm-menu-entry'}
      data-menu-item=""
      data-entry-id={entry.id}
      data-label={entry.label}
      data-autofocus={entry.autoFocus ? 'true' : undefined}
      aria-disabled={entry.disabled ? 'true' : undefined}
      aria-haspopup={entry.page ? 'menu' : undefined}
      aria-keyshortcuts={entry.shortcut}
      onClick={() => onRun(entry)}
    >
      {entry.icon ? <span className="tm-menu-icon" aria-hidden="true">{entry.icon}</span> : null}
      <span className="tm-menu-label">
        {entry.label}
        {entry.detail ? <span className="tm-menu-detail">{entry.detail}</span> : null}
      </span>
      {entry.shortcut ? <span className="tm-menu-shortcut" aria-hidden="true">{entry.shortcut}</span> : null}
      {entry.page ? <span className="tm-menu-chevron" aria-hidden="true">›</span> : null}
    </button>
  );
}

function ChoiceGroupView({ group, onClose }: { group: MenuChoiceGroup; onClose: () => void }) {
  // A choice without a swatch keeps an empty one in a group with swatches, so the labels line up.
  const swatches = group.choices.some((choice) => choice.swatch);
  return (
    <div role="group" aria-label={group.label} className="tm-menu-choices">
      <div className="tm-menu-choices-label" aria-hidden="true">
        {group.label}
        {group.detail ? <span className="tm-menu-detail">{group.detail}</span> : null}
      </div>
      {group.choices.map((choice) => (
        <button
          key={choice.id}
          type="button"
          role="menuitemradio"
          aria-checked={choice.checked}
          aria-disabled={choice.disabled ? 'true' : undefined}
          className="tm-menu-choice"
          data-menu-item=""
          data-entry-id={`${group.id}:${choice.id}`}
          data-label={choice.label}
          onClick={() => {
            if (choice.disabled) return;
            choice.onSelect();
            onClose();
          }}
        >
          <span className="tm-menu-check" aria-hidden="true">{choice.checked ? '✓' : ''}</span>
          {choice.swatch ? (
            <span className="tm-menu-swatch" aria-hidden="true" style={{ background: choice.swatch }} />
          ) : swatches ? (
            <span className="tm-menu-swatch tm-menu-swatch-none" aria-hidden="true" />
          ) : null}
          <span className="tm-menu-choice-label">{choice.label}</span>
        </button>
      ))}
      {group.hint ? <div className="tm-menu-hint">{group.hint}</div> : null}
    </div>
  );
}
