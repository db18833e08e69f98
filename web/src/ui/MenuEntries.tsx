// The rows of a menu page: entries and choice groups, as Radix menu items.
import * as DropdownMenu from '@radix-ui/react-dropdown-menu';
import type { MenuChoiceGroup, MenuEntryItem } from './menuTypes';

export interface RowEvents {
  /** Pointer presses and hovering leave the focus where it is. */
  keepFocus?: boolean;
}

// Radix closes a menu after every selection; the frame decides instead, so each handler
// prevents that and reports what was chosen.
function chosen(run: () => void) {
  return (event: Event) => {
    event.preventDefault();
    run();
  };
}

function focusGuard(keepFocus: boolean | undefined) {
  return keepFocus ? (event: { preventDefault: () => void }) => event.preventDefault() : undefined;
}

export function EntryRow({ entry, onRun, keepFocus }: { entry: MenuEntryItem; onRun: (entry: MenuEntryItem) => void } & RowEvents) {
  return (
    <DropdownMenu.Item
      disabled={entry.disabled}
      className={entry.destructive ? 'tm-menu-entry tm-menu-destructive' : 'tm-menu-entry'}
      data-menu-item=""
      data-entry-id={entry.id}
      data-label={entry.label}
      data-autofocus={entry.autoFocus ? 'true' : undefined}
      aria-haspopup={entry.page ? 'menu' : undefined}
      aria-keyshortcuts={entry.shortcut}
      textValue={entry.label}
      onSelect={chosen(() => onRun(entry))}
      onPointerMove={focusGuard(keepFocus)}
      onPointerLeave={focusGuard(keepFocus)}
    >
      {entry.icon ? (
        <span className="tm-menu-icon" aria-hidden="true">
          {entry.icon}
        </span>
      ) : null}
      <span className="tm-menu-label">
        {entry.label}
        {entry.detail ? <span className="tm-menu-detail">{entry.detail}</span> : null}
      </span>
      {entry.shortcut ? (
        <span className="tm-menu-shortcut" aria-hidden="true">
          {entry.shortcut}
        </span>
      ) : null}
      {entry.page ? (
        <span className="tm-menu-chevron" aria-hidden="true">
          ›
        </span>
      ) : null}
    </DropdownMenu.Item>
  );
}

export function BackRow({ label, onBack, keepFocus }: { label: string; onBack: () => void } & RowEvents) {
  return (
    <DropdownMenu.Item
      className="tm-menu-entry"
      data-menu-item=""
      data-back="true"
      data-label={label}
      textValue={label}
      onSelect={chosen(onBack)}
      onPointerMove={focusGuard(keepFocus)}
      onPointerLeave={focusGuard(keepFocus)}
    >
      {`← ${label}`}
    </DropdownMenu.Item>
  );
}

export function ChoiceGroupRows({ group, onChosen, keepFocus }: { group: MenuChoiceGroup; onChosen: () => void } & RowEvents) {
  // A choice without a swatch keeps an empty one in a group with swatches, so the labels line up.
  const swatches = group.choices.some((choice) => choice.swatch);
  // "Mixed" groups have no checked choice; Radix then marks none.
  const value = group.choices.find((choice) => choice.checked)?.id ?? '';
  return (
    <DropdownMenu.RadioGroup value={value} aria-label={group.label} className="tm-menu-choices">
      <div className="tm-menu-choices-label" aria-hidden="true">
        {group.label}
        {group.detail ? <span className="tm-menu-detail">{group.detail}</span> : null}
      </div>
      {group.choices.map((choice) => (
        <DropdownMenu.RadioItem
          key={choice.id}
          value={choice.id}
          disabled={choice.disabled}
          className="tm-menu-choice"
          data-menu-item=""
          data-entry-id={`${group.id}:${choice.id}`}
          data-label={choice.label}
          textValue={choice.label}
          onSelect={chosen(() => {
            choice.onSelect();
            onChosen();
          })}
          onPointerMove={focusGuard(keepFocus)}
          onPointerLeave={focusGuard(keepFocus)}
        >
          <span className="tm-menu-check" aria-hidden="true">
            <DropdownMenu.ItemIndicator>✓</DropdownMenu.ItemIndicator>
          </span>
          {choice.swatch ? (
            <span className="tm-menu-swatch" aria-hidden="true" style={{ background: choice.swatch }} />
          ) : swatches ? (
            <span className="tm-menu-swatch tm-menu-swatch-none" aria-hidden="true" />
          ) : null}
          <span className="tm-menu-choice-label">{choice.label}</span>
        </DropdownMenu.RadioItem>
      ))}
      {group.hint ? <div className="tm-menu-hint">{group.hint}</div> : null}
    </DropdownMenu.RadioGroup>
  );
}
