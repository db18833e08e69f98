// A toolbar button that opens a short menu of actions and switches (Radix dropdown menu).
import * as DropdownMenu from '@radix-ui/react-dropdown-menu';
import type { ReactNode } from 'react';
import './ui.css';

export interface ToolbarMenuEntry {
  id: string;
  label: string;
  /** A switch shows its state with a check. */
  checked?: boolean;
  disabled?: boolean;
  onSelect: () => void;
}

export interface ToolbarMenuProps {
  label: string;
  icon?: ReactNode;
  entries: readonly (ToolbarMenuEntry | 'separator')[];
  /** Told when the menu opens or closes, for entries made at the moment of opening. */
  onOpenChange?: (open: boolean) => void;
}

export function ToolbarMenu({ label, icon, entries, onOpenChange }: ToolbarMenuProps) {
  return (
    <DropdownMenu.Root modal={false} {...(onOpenChange ? { onOpenChange } : {})}>
      <DropdownMenu.Trigger asChild>
        <button type="button" className="tm-button tm-toolbar-menu-trigger" aria-label={label} title={label}>
          {icon}
          <span>{label}</span>
        </button>
      </DropdownMenu.Trigger>
      <DropdownMenu.Portal>
        <DropdownMenu.Content className="tm-toolbar-menu" align="start" sideOffset={4}>
          {entries.map((entry, i) =>
            entry === 'separator' ? (
              <DropdownMenu.Separator key={`s${i}`} className="tm-toolbar-menu-separator" />
            ) : entry.checked === undefined ? (
              <DropdownMenu.Item key={entry.id} className="tm-toolbar-menu-item" disabled={entry.disabled} onSelect={entry.onSelect}>
                {entry.label}
              </DropdownMenu.Item>
            ) : (
              <DropdownMenu.CheckboxItem
                key={entry.id}
                className="tm-toolbar-menu-item"
                checked={entry.checked}
                disabled={entry.disabled}
                onSelect={entry.onSelect}
              >
                <span className="tm-toolbar-menu-check" aria-hidden="true">{entry.checked ? '✓' : ''}</span>
                {entry.label}
              </DropdownMenu.CheckboxItem>
            ),
          )}
        </DropdownMenu.Content>
      </DropdownMenu.Portal>
    </DropdownMenu.Root>
  );
}
