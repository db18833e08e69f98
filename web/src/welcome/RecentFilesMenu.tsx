// The list of recent files below the "..." button, with its sort switch and the new-window toggle.
import { useEffect, useLayoutEffect, useRef } from 'react';
import { useTranslation } from 'react-i18next';
import type { DocumentHandle } from '../bridge';
import { handleDisplayPath, handleFileName } from '../document-handle';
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
}

const OFFSET_PX = 6;

export function RecentFilesMenu({ anchor, rows, current, state, offersNewWindow, onState, onOpen, onClose }: RecentFilesMenuProps) {
  const { t } = useTranslation();
  const menu = useRef<HTMLDivElement>(null);
  const rowRefs = useRef<Array<HTMLElement | null>>([]);
  const optionRefs = useRef<Partial<Record<RecentOption, HTMLButtonElement | null>>>({});
  const latest = useRef({ state, rows, offersNewWindow, onState, onOpen, onClose });
  latest.current = { state, rows, offersNewWindow, onState, onOpen, onClose };
  const pending = useRef<'row' | 'option' | null>(null);
  const highlighted = rows.length > 0 ? Math.min(state.highlighted, rows.length - 1) : -1;

  // Placed below the button, its end aligned with the button's end.
  useLayoutEffect(() => {
    const box = anchor?.getBoundingClientRect();
    const el = menu.current;
    if (!box || !el) return;
    el.style.top = `${box.bottom + OFFSET_PX}px`;
    el.style.right = `${Math.max(0, window.innerWidth - box.right)}px`;
  }, [anchor]);

  useEffect(() => {
    if (pending.current === 'row') rowRefs.current[highlighted]?.focus();
    if (pending.current === 'option') optionRefs.current[state.focusedOption]?.focus();
    if (pending.current === 'row') rowRefs.current[highlighted]?.scrollIntoView?.({ block: 'nearest' });
    pending.current = null;
  });

  // Keys reach the list before the page sees them.
  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      const { state: s, rows: r, offersNewWindow: offers, onState: set, onOpen: open, onClose: close } = latest.current;
      const onActions = (event.target as Element | null)?.closest?.('[data-recent-actions]');
      if (onActions && (event.key === 'Enter' || event.key === ' ')) return;
      const result = recentMenuKey(s, { key: event.key, shiftKey: event.shiftKey }, { rows: r.length, offersNewWindow: offers });
      if (!result) return;
      event.preventDefault();
      event.stopPropagation();
      const effect = result.effect;
      if (effect.kind === 'close') return close(true);
      if (effect.kind === 'actions') return;
      if (effect.kind === 'open') {
        const handle = r[effect.index];
        if (handle) open(handle, effect.newWindow);
        return;
      }
      pending.current = effect.kind === 'focusRow' ? 'row' : 'option';
      set(result.state);
    };
    const onPress = (event: PointerEvent) => {
      const target = event.target as Node;
      if (menu.current?.contains(target) || anchor?.contains(target)) return;
      latest.current.onClose(false);
    };
    window.addEventListener('keydown', onKey, true);
    window.addEventListener('pointerdown', onPress, true);
    return () => {
      window.removeEventListener('keydown', onKey, true);
      window.removeEventListener('pointerdown', onPress, true);
    };
  }, [anchor]);

  const chooseSort = (order: 'lastOpened' | 'name') => {
    pending.current = 'row';
    onState({ ...state, sortOrder: order, focusedOption: order, highlighted: 0 });
  };

  return (
    <div ref={menu} className="recent-menu" role="menu" aria-label={t('welcome.recentMenuTitle')}>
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
          <li
            key={handleDisplayPath(handle)}
            ref={(el) => {
              rowRefs.current[index] = el;
            }}
            role="menuitem"
            tabIndex={-1}
            className="recent-menu-row"
            data-highlighted={index === highlighted ? 'true' : undefined}
            aria-current={current && handleDisplayPath(current) === handleDisplayPath(handle) ? 'true' : undefined}
            onPointerEnter={() => index !== highlighted && onState({ ...state, highlighted: index })}
            onFocus={() => index !== highlighted && onState({ ...state, highlighted: index })}
            onClick={() => onOpen(handle, false)}
          >
            <strong className="recent-menu-name">{handleFileName(handle)}</strong>
            <span className="recent-menu-path">{handleDisplayPath(handle)}</span>
          </li>
        ))}
      </ul>
    </div>
  );
}
