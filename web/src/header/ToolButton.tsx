// One toolbar control: a click action and, for some, an options menu opened by a long press,
// a right-click, ArrowDown or Shift+F10.
import { useRef, useState, type ReactNode } from 'react';
import type { LucideIcon } from '../icons';
import { Menu, type MenuPage } from '../ui';
import { useLongPress } from '../workspace-commands';

export interface HeaderTool {
  id: string;
  /** The accessible name and tooltip of the button. */
  label: string;
  /** The entry's text in the toolbar menu, when it differs from the button's name. */
  menuLabel?: string;
  /** The key label the toolbar menu shows beside the entry. */
  shortcut?: string;
  /** The key for the button's `aria-keyshortcuts`. */
  ariaKeys?: string;
  icon: LucideIcon;
  onClick?: (event: React.MouseEvent<HTMLButtonElement>) => void;
  options?: () => MenuPage;
  /** A right-click of its own, for a tool without a menu of options. */
  onContextMenu?: () => void;
  disabled?: boolean;
  pressed?: boolean;
  /** A text button shows its label beside the icon. */
  text?: string;
  badge?: ReactNode;
}

export function ToolButton({ tool, compact }: { tool: HeaderTool; compact: boolean }) {
  const [menuOpen, setMenuOpen] = useState(false);
  const button = useRef<HTMLButtonElement>(null);
  const longPressed = useRef(false);
  const openOptions = () => {
    if (!tool.options) return;
    longPressed.current = true;
    setMenuOpen(true);
  };
  const longPress = useLongPress({ onOpen: openOptions });
  return (
    <>
      <button
        ref={button}
        type="button"
        className={compact ? 'header-tool header-tool-compact' : 'header-tool'}
        aria-label={tool.label}
        title={tool.label}
        aria-pressed={tool.pressed}
        aria-haspopup={tool.options ? 'menu' : undefined}
        aria-keyshortcuts={tool.ariaKeys || undefined}
        disabled={tool.disabled}
        data-header-tool={tool.id}
        onClick={(event) => {
          // The click that ends a long press only opened the menu.
          if (longPressed.current) {
            longPressed.current = false;
            return;
          }
          tool.onClick?.(event);
        }}
        onContextMenu={(event) => {
          if (tool.onContextMenu) {
            event.preventDefault();
            tool.onContextMenu();
            return;
          }
          if (!tool.options) return;
          event.preventDefault();
          setMenuOpen(true);
        }}
        onKeyDown={(event) => {
          if (tool.options && (event.key === 'ArrowDown' || (event.key === 'F10' && event.shiftKey))) {
            event.preventDefault();
            setMenuOpen(true);
          }
        }}
        onPointerDown={tool.options ? longPress.onPointerDown : undefined}
        onPointerMove={tool.options ? longPress.onPointerMove : undefined}
        onPointerUp={tool.options ? longPress.onPointerUp : undefined}
        onPointerCancel={tool.options ? longPress.onPointerCancel : undefined}
      >
        <tool.icon className="header-tool-icon" aria-hidden="true" />
        {tool.text ? <span className="header-tool-text">{tool.text}</span> : null}
        {tool.badge}
      </button>
      {menuOpen && tool.options && button.current ? (
        <Menu
          page={tool.options()}
          anchor={{ kind: 'element', element: button.current }}
          placement="bottom-start"
          offset={8}
          onClose={(reason) => {
            setMenuOpen(false);
            if (reason === 'escape') button.current?.focus();
          }}
        />
      ) : null}
    </>
  );
}
