// The filter of the view bar: a tags/text mode button, the query field and its clear button.
import { useEffect, useRef } from 'react';
import { useTranslation } from 'react-i18next';
import { matchesShortcut } from '../shortcuts';
import type { FilterMode } from './query';
import './filter.css';

export interface FilterBarProps {
  filter: string;
  mode: FilterMode;
  onFilterChange: (filter: string) => void;
  onModeChange: (mode: FilterMode) => void;
  /** The field took focus: the main panel becomes the active one. */
  onActivate: () => void;
  /** Where focus goes on leaving the field when the element focused before is gone. */
  focusView: () => void;
}

const plain = (e: React.KeyboardEvent) => !e.altKey && !e.ctrlKey && !e.metaKey && !e.shiftKey;

/** Something in front of the view bar takes the keys: a surface, a dialog or a menu. */
function somethingInFront(): boolean {
  return document.querySelector('[aria-modal="true"], [data-in-window-surface], [role="dialog"], [role="alertdialog"], [role="menu"]') !== null;
}

export function FilterBar({ filter, mode, onFilterChange, onModeChange, onActivate, focusView }: FilterBarProps) {
  const { t } = useTranslation();
  const bar = useRef<HTMLDivElement>(null);
  const field = useRef<HTMLInputElement>(null);
  const before = useRef<Element | null>(null);
  const live = useRef({ filter, onFilterChange });
  live.current = { filter, onFilterChange };

  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      const input = field.current;
      // The filter's own keys first: the page is searched only for those, not for every key typed.
      const focusKey = matchesShortcut(event, 'focusFilter');
      if (!focusKey && !(document.activeElement === input && matchesShortcut(event, 'clearFilter'))) return;
      if (!input || !input.isConnected || input.closest('[hidden], [inert]') || event.isComposing || somethingInFront()) return;
      if (focusKey) {
        event.preventDefault();
        event.stopPropagation();
        input.focus();
        input.select();
      } else if (document.activeElement === input && matchesShortcut(event, 'clearFilter')) {
        event.preventDefault();
        event.stopPropagation();
        live.current.onFilterChange('');
      }
    };
    window.addEventListener('keydown', onKey, true);
    return () => window.removeEventListener('keydown', onKey, true);
  }, []);

  const leave = () => {
    const previous = before.current;
    before.current = null;
    field.current?.blur();
    if (previous instanceof HTMLElement && previous.isConnected && previous !== document.body) previous.focus();
    else focusView();
  };

  const tags = mode === 'tags';
  const modeName = t(tags ? 'filter.mode.tags' : 'filter.mode.text');
  return (
    <div className="filter-bar" ref={bar} data-filter-bar="">
      <button
        type="button"
        className="filter-mode"
        aria-label={t('filter.switchModeAria', { mode: modeName })}
        title={t(tags ? 'filter.switchToText' : 'filter.switchToTags')}
        onClick={() => {
          onModeChange(tags ? 'text' : 'tags');
          field.current?.focus();
        }}
      >
        <span className={tags ? 'filter-mode-active' : undefined}>#</span>
        <span className={tags ? undefined : 'filter-mode-active'}>T</span>
      </button>
      <input
        ref={field}
        type="search"
        className={`filter-field${filter ? ' filter-field-active' : ''}`}
        value={filter}
        placeholder={t(tags ? 'filter.tagsPlaceholder' : 'filter.textPlaceholder')}
        aria-label={t(tags ? 'filter.tagsAria' : 'filter.textAria')}
        title={t('filter.inputHint')}
        onChange={(event) => onFilterChange(event.target.value)}
        onFocus={(event) => {
          const from = event.relatedTarget;
          if (!(from instanceof Element && bar.current?.contains(from))) before.current = from instanceof Element ? from : null;
          onActivate();
        }}
        onKeyDown={(event) => {
          if (!plain(event)) return;
          if (event.key === 'ArrowUp') {
            event.preventDefault();
            onModeChange('tags');
          } else if (event.key === 'ArrowDown') {
            event.preventDefault();
            onModeChange('text');
          } else if (event.key === 'Escape') {
            event.preventDefault();
            event.stopPropagation();
            leave();
          }
        }}
      />
      {filter ? (
        <button
          type="button"
          className="filter-clear"
          aria-label={t('filter.clearAria')}
          onClick={() => {
            onFilterChange('');
            field.current?.focus();
          }}
        >
          ×
        </button>
      ) : null}
    </div>
  );
}

