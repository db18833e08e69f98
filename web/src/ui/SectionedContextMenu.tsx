// A right-click menu (Radix context menu) whose sections fold; which are open is remembered
// under a storage key as {defaultOpen, sections}.
import * as ContextMenu from '@radix-ui/react-context-menu';
import { useState, type ReactNode } from 'react';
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
}

export function SectionedContextMenu({ storageKey, defaultOpen, sections, children }: SectionedContextMenuProps) {
  const [stored, setStored] = useState(() => readStored(storageKey, defaultOpen));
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
  return (
    <ContextMenu.Root>
      <ContextMenu.Trigger asChild>{children}</ContextMenu.Trigger>
      <ContextMenu.Portal>
        <ContextMenu.Content className="tm-toolbar-menu">
          {sections.map((section) => (
            <ContextMenu.Group key={section.id}>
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
              {isOpen(section.id)
                ? section.entries.map((entry) => (
                    <ContextMenu.Item
                      key={entry.id}
                      className="tm-toolbar-menu-item"
                      data-destructive={entry.destructive ? 'true' : undefined}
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
