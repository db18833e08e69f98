// A right-click menu (Radix context menu) whose sections fold; which are open is remembered
// under a storage key as {defaultOpen, sections}. Shift+F10 and the context-menu key open it on
// the focused element the caller names, and closing it by key or choice gives focus back there.
import * as ContextMenu from '@radix-ui/react-context-menu';
import { useRef, useState, type KeyboardEvent, type MouseEvent, type ReactNode } from 'react';
import './ui.css';

export interface ContextMenuEntry {
  id: string;
  label: string;
  disabled?: boolean;
  destructive?: boolean;
  onSelect: () => void;
}

export interface ContextMenuSection {
  id: string;
  title: string;
  entries: ContextMenuEntry[];
  /** False: the entries always show, under no folding header (for short menus). */
  foldable?: boolean;
}

interface StoredSections {
  defaultOpen: string[];
  sections: Record<string, boolean>;
}

function readStored(key: string, defaultOpen: readonly string[]): StoredSections {
  try {
    const raw = JSON.parse(localStorage.getItem(key) ?? 'null') as Partial<StoredSections> | null;
    if (raw && typeof raw.sections === 'object' && raw.sections) return { defaultOpen: [...defaultOpen], sections: raw.sections };
  } catch {
    // A damaged value counts as none.
  }
  return { defaultOpen: [...defaultOpen], sections: {} };
}

export interface SectionedContextMenuProps {
  storageKey: string;
  defaultOpen: readonly string[];
  sections: readonly ContextMenuSection[];
  children: ReactNode;
  /** The menu's accessible name. */
  label?: string;
  /** Nothing opens while set; the right click is left to the page. */
  disabled?: boolean;
  /** Hears the right click (or long press) before the menu opens; answering false keeps it shut. */
  onOpenAt?(event: MouseEvent): boolean | void;
  onOpenChange?(open: boolean): void;
  /** The element the keyboard opens the menu on, for the focused element; none opens nothing. */
  keyboardTarget?(focused: Element): Element | null;
  /** Where focus goes when the menu closes by key or choice. */
  returnFocus?(): HTMLElement | null;
}

const opensByKey = (event: KeyboardEvent) => event.key === 'ContextMenu' || (event.key === 'F10' && event.shiftKey && !event.ctrlKey && !event.altKey && !event.metaKey);

export function SectionedContextMenu(props: SectionedContextMenuProps) {
  const { storageKey, defaultOpen, sections, children } = props;
  const [stored, setStored] = useState(() => readStored(storageKey, defaultOpen));
  const outside = useRef(false);
  const isOpen = (id: string) => stored.sections[id] ?? defaultOpen.includes(id);
  const toggle = (id: string) => {
    const next = { defaultOpen: [...defaultOpen], sections: { ...stored.sections, [id]: !isOpen(id) } };
    setStored(next);
    try {
      localStorage.setItem(storageKey, JSON.stringify(next));
    } catch {
      // The folding then lasts while the window is open.
    }
  };
  const onContextMenu = (event: MouseEvent) => {
    if (props.disabled) return;
    if (props.onOpenAt?.(event) === false) event.preventDefault();
  };
  const onKeyDown = (event: KeyboardEvent) => {
    if (props.disabled || !props.keyboardTarget || !opensByKey(event) || !(event.target instanceof Element)) return;
    const target = props.keyboardTarget(event.target);
    if (!target) return;
    event.preventDefault();
    // The menu opens where a pointer would have opened it: on the element, near its top left.
    const r = target.getBoundingClientRect();
    const clientX = r.left + Math.min(r.width / 2, 24);
    const clientY = r.top + Math.min(r.height / 2, 24);
    target.dispatchEvent(new window.MouseEvent('contextmenu', { bubbles: true, cancelable: true, clientX, clientY, button: 2 }));
  };
  return (
    <ContextMenu.Root onOpenChange={props.onOpenChange}>
      <ContextMenu.Trigger asChild disabled={props.disabled} onContextMenu={onContextMenu} onKeyDown={onKeyDown}>
        {children}
      </ContextMenu.Trigger>
      <ContextMenu.Portal>
        <ContextMenu.Content
          className="tm-toolbar-menu"
          aria-label={props.label}
          onInteractOutside={() => {
            outside.current = true;
          }}
          onCloseAutoFocus={(event) => {
            const wasOutside = outside.current;
            outside.current = false;
            const back = wasOutside ? null : props.returnFocus?.();
            if (!back?.isConnected) return;
            event.preventDefault();
            back.focus({ preventScroll: true });
          }}
        >
          {sections.map((section) => (
            <ContextMenu.Group key={section.id} aria-label={section.title}>
              {section.foldable === false ? null : (
                <ContextMenu.Item
                  className="tm-toolbar-menu-item tm-context-section"
                  onSelect={(event) => {
                    event.preventDefault();
                    toggle(section.id);
                  }}
                  aria-expanded={isOpen(section.id)}
                >
                  {isOpen(section.id) ? '▾' : '▸'} {section.title}
                </ContextMenu.Item>
              )}
              {section.foldable === false || isOpen(section.id)
                ? section.entries.map((entry) => (
                    <ContextMenu.Item
                      key={entry.id}
                      className="tm-toolbar-menu-item"
                      data-destructive={entry.destructive ? 'true' : undefined}
                      data-command={entry.id}
                      disabled={entry.disabled}
                      onSelect={entry.onSelect}
                    >
                      {entry.label}
                    </ContextMenu.Item>
                  ))
                : null}
            </ContextMenu.Group>
          ))}
        </ContextMenu.Content>
      </ContextMenu.Portal>
    </ContextMenu.Root>
  );
}
