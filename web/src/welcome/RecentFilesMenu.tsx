// The list of recent files below the "..." button, with its sort switch and the new-window toggle,
// on Radix's menu: it gives the roles, the placement and the closing on presses elsewhere; the
// keys are the list's own, as Tab and the arrows also move across the sort options.
import * as DropdownMenu from '@radix-ui/react-dropdown-menu';
import { useEffect, useLayoutEffect, useRef, useState, type CSSProperties } from 'react';
import { useTranslation } from 'react-i18next';
import type { DocumentHandle } from '../bridge';
import { handleDisplayPath, handleFileName } from '../document-handle';
import { EllipsisIcon } from '../icons';
import { recentMenuKey, type RecentMenuState, type RecentOption } from './recentMenuKeys';

export interface RecentFilesMenuProps {
  anchor: HTMLElement | null;
  rows: DocumentHandle[];
  current: DocumentHandle | null;
  state: RecentMenuState;
  offersNewWindow: boolean;
  onState: (state: RecentMenuState) => void;
  onOpen: (handle: DocumentHandle, newWindow: boolean) => void;
  onClose: (byEscape: boolean) => void;
  /** Whether a row's file offers the project actions; rows that do get a "⋯" button. */
  offersActions?: (handle: DocumentHandle) => boolean;
  /** Opens the actions menu for a row, below `opener` or at the pointer. */
  onActions?: (handle: DocumentHandle, opener: HTMLElement | null, point?: { x: number; y: number }) => void;
  /** While the actions menu is open the list leaves the keys to it. */
  actionsOpen?: boolean;
  /** An operation runs: the rows are inactive. */
  busy?: boolean;
}

const OFFSET_PX = 6;

export function RecentFilesMenu({ anchor, rows, current, state, offersNewWindow, onState, onOpen, onClose, offersActions, onActions, actionsOpen, busy }: RecentFilesMenuProps) {
  const { t } = useTranslation();
  const rowRefs = useRef<Array<HTMLElement | null>>([]);
  const optionRefs = useRef<Partial<Record<RecentOption, HTMLButtonElement | null>>>({});
  const latest = useRef({ state, rows, offersNewWindow, onState, onOpen, onClose, onActions, actionsOpen, busy });
  latest.current = { state, rows, offersNewWindow, onState, onOpen, onClose, onActions, actionsOpen, busy };
  // The highlighted row takes focus once the list is open.
  const pending = useRef<'row' | 'option' | null>('row');
  const highlighted = rows.length > 0 ? Math.min(state.highlighted, rows.length - 1) : -1;
  const [origin, setOrigin] = useState<CSSProperties | null>(null);

  // Radix places the list below a stand-in for the button, its end aligned with the button's end.
  useLayoutEffect(() => {
    const box = anchor?.getBoundingClientRect();
    if (box) setOrigin({ left: box.left, top: box.top, width: box.width, height: box.height });
  }, [anchor]);

  // The list is drawn a render after it opens, once its portal is there.
  useEffect(() => {
    const target = pending.current === 'row' ? rowRefs.current[highlighted] : pending.current === 'option' ? optionRefs.current[state.focusedOption] : null;
    if (!target) return;
    target.focus();
    if (pending.current === 'row') target.scrollIntoView?.({ block: 'nearest' });
    pending.current = null;
  });

  // Keys reach the list before the page sees them.
  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      const { state: s, rows: r, offersNewWindow: offers, onState: set, onOpen: open, onClose: close, onActions: actions, actionsOpen: menuOpen, busy: inactive } = latest.current;
      if (menuOpen) return;
      const onActions = (event.target as Element | null)?.closest?.('[data-recent-actions]');
      if (onActions && (event.key === 'Enter' || event.key === ' ')) return;
      const result = recentMenuKey(s, { key: event.key, shiftKey: event.shiftKey }, { rows: r.length, offersNewWindow: offers });
      if (!result) return;
      event.preventDefault();
      event.stopPropagation();
      const effect = result.effect;
      if (effect.kind === 'close') return close(true);
      if (effect.kind === 'actions') {
        const handle = r[Math.min(effect.index, r.length - 1)];
        if (handle) actions?.(handle, rowRefs.current[Math.min(effect.index, r.length - 1)] ?? null);
        return;
      }
      if (effect.kind === 'open') {
        if (inactive) return;
        const handle = r[effect.index];
        if (handle) open(handle, effect.newWindow);
        return;
      }
      pending.current = effect.kind === 'focusRow' ? 'row' : 'option';
      set(result.state);
    };
    window.addEventListener('keydown', onKey, true);
    return () => window.removeEventListener('keydown', onKey, true);
  }, []);

  const chooseSort = (order: 'lastOpened' | 'name') => {
    pending.current = 'row';
    onState({ ...state, sortOrder: order, focusedOption: order, highlighted: 0 });
  };

  return (
    <DropdownMenu.Root open modal={false} onOpenChange={(open) => open || onClose(false)}>
      <DropdownMenu.Trigger asChild>
        <span className="recent-menu-origin" aria-hidden="true" tabIndex={-1} style={origin ?? undefined} />
      </DropdownMenu.Trigger>
      <DropdownMenu.Portal>
        <DropdownMenu.Content
          className="recent-menu"
          aria-label={t('welcome.recentMenuTitle')}
          aria-labelledby={undefined}
          side="bottom"
          align="end"
          sideOffset={OFFSET_PX}
          collisionPadding={8}
          style={origin ? undefined : { visibility: 'hidden' }}
          // Where focus goes on closing is the welcome screen's choice.
          onCloseAutoFocus={(event) => event.preventDefault()}
          // A press on the button itself closes the list through the button.
          onInteractOutside={(event) => {
            const target = event.target as Element | null;
            // Nor does anything done in the actions menu of a row.
            if (anchor?.contains(target) || target?.closest?.('[data-menu-panel]')) event.preventDefault();
          }}
        >
          <p className="recent-menu-title">{t('welcome.recentMenuTitle')}</p>
          <div className="recent-menu-options" role="group" aria-label={t('welcome.recentSortAria')}>
            {(['lastOpened', 'name'] as const).map((order) => (
              <button
                key={order}
                ref={(el) => {
                  optionRefs.current[order] = el;
                }}
                type="button"
                aria-pressed={state.sortOrder === order}
                data-keyboard-focus={state.focusedOption === order ? 'true' : undefined}
                onClick={() => chooseSort(order)}
              >
                {t(order === 'lastOpened' ? 'welcome.recentSortLastOpened' : 'welcome.recentSortName')}
              </button>
            ))}
            {offersNewWindow && (
              <button
                ref={(el) => {
                  optionRefs.current.newWindow = el;
                }}
                type="button"
                role="switch"
                aria-checked={state.openInNewWindow}
                title={t('window.openFileInNewWindow')}
                data-keyboard-focus={state.focusedOption === 'newWindow' ? 'true' : undefined}
                onClick={() => onState({ ...state, openInNewWindow: !state.openInNewWindow, focusedOption: 'newWindow' })}
              >
                {t('welcome.openRecentInNewWindow')}
              </button>
            )}
          </div>
          <ul className="recent-menu-rows">
            {rows.map((handle, index) => (
              <DropdownMenu.Item key={handleDisplayPath(handle)} asChild disabled={busy} onSelect={() => onOpen(handle, false)}>
                <li
                  ref={(el) => {
                    rowRefs.current[index] = el;
                  }}
                  tabIndex={-1}
                  className="recent-menu-row"
                  data-highlighted={index === highlighted ? 'true' : undefined}
                  aria-current={current && handleDisplayPath(current) === handleDisplayPath(handle) ? 'true' : undefined}
                  onPointerEnter={() => index !== highlighted && onState({ ...state, highlighted: index })}
                  onFocus={() => index !== highlighted && onState({ ...state, highlighted: index })}
                  onContextMenu={(event) => {
                    if (!offersActions?.(handle)) return;
                    event.preventDefault();
                    onActions?.(handle, event.currentTarget, { x: event.clientX, y: event.clientY });
                  }}
                >
                  <span className="recent-menu-text">
                    <strong className="recent-menu-name">{handleFileName(handle)}</strong>
                    <span className="recent-menu-path">{handleDisplayPath(handle)}</span>
                  </span>
                  {offersActions?.(handle) && (
                    <button
                      type="button"
                      className="recent-menu-actions"
                      data-recent-actions=""
                      tabIndex={-1}
                      disabled={busy}
                      aria-haspopup="menu"
                      aria-label={t('welcome.recentFileActionsAria', { fileName: handleFileName(handle) })}
                      title={t('welcome.recentActionsHint')}
                      // The row's own selection must not see presses meant for the button.
                      onPointerDown={(e) => e.stopPropagation()}
                      onPointerUp={(e) => e.stopPropagation()}
                      onKeyDown={(e) => (e.key === 'Enter' || e.key === ' ') && e.stopPropagation()}
                      onClick={(e) => {
                        e.stopPropagation();
                        e.preventDefault();
                        onActions?.(handle, e.currentTarget);
                      }}
                    >
                      <EllipsisIcon size={16} aria-hidden="true" />
                    </button>
                  )}
                </li>
              </DropdownMenu.Item>
            ))}
          </ul>
        </DropdownMenu.Content>
      </DropdownMenu.Portal>
    </DropdownMenu.Root>
  );
}
