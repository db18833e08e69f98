// One toolbar control: a click action and, for some, an options menu opened by a long press,
// a right-click, ArrowDown or Shift+F10.
import { useRef, useState, type ReactNode } from 'react';
import { Menu, type MenuPage } from '../ui';
import { useLongPress } from '../workspace-commands';

export interface HeaderTool {
  id: string;
  label: string;
  icon: string;
  onClick?: (event: React.MouseEvent<HTMLButtonElement>) => void;
  options?: () => MenuPage;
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
        <span aria-hidden="true">{tool.icon}</span>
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
