// The outline beside the board: shown while the stored flag says so and a board is active,
// toggled by its shortcut, the header's button and the palette; focus comes back to where it was.
import { useEffect, useRef, useState, type KeyboardEvent } from 'react';
import { useTranslation } from 'react-i18next';
import { inDialogOrMenu, inTextEntry } from '../board/boardContext';
import { useCommandContribution } from '../command-palette/contributions';
import type { DocumentSession, DocumentWindowState } from '../document-state';
import { matchesShortcut, shortcutLabel } from '../shortcuts';
import { OutlinePanel } from './OutlinePanel';
import { outlinePlacement, SEARCH_OUTLINE_EVENT, setOutlineVisible, storedOutlineWidth, storeOutlineWidth, TOGGLE_OUTLINE_EVENT, useOutlineVisible } from './visibility';

export interface OutlineHostProps {
  state: DocumentWindowState;
  session: DocumentSession;
}

export function OutlineHost({ state, session }: OutlineHostProps) {
  const { t } = useTranslation();
  const visible = useOutlineVisible();
  const [width, setWidth] = useState(storedOutlineWidth);
  const host = useRef<HTMLDivElement>(null);
  const returnTo = useRef<Element | null>(null);
  const shown = visible && !!state.boards[state.activeBoard];
  const latest = useRef(visible);
  latest.current = visible;

  const open = (focusSearch = false) => {
    const active = document.activeElement;
    if (active && !host.current?.contains(active)) returnTo.current = active;
    setOutlineVisible(true);
    requestAnimationFrame(() =>
      (focusSearch ? host.current?.querySelector<HTMLElement>('.outline-search') : host.current?.querySelector<HTMLElement>('.outline-tree'))?.focus(),
    );
  };
  const close = () => {
    const inside = !!host.current?.contains(document.activeElement);
    setOutlineVisible(false);
    if (!inside) return;
    const back = returnTo.current;
    requestAnimationFrame(() => {
      if (back instanceof HTMLElement && back.isConnected) back.focus();
      else document.querySelector<HTMLElement>('[data-board-column]')?.focus();
    });
  };
  const toggle = () => (latest.current ? close() : open());
  const toggleRef = useRef(toggle);
  toggleRef.current = toggle;
  const openRef = useRef(open);
  openRef.current = open;

  useEffect(() => {
    const onKey = (event: globalThis.KeyboardEvent) => {
      if (event.isComposing || event.repeat || !matchesShortcut(event, 'toggleOutline')) return;
      const target = event.target instanceof Element ? event.target : null;
      const inside = !!host.current?.contains(target);
      if (!inside && inTextEntry(target)) return;
      const layer = [...document.querySelectorAll('[role="dialog"], [role="alertdialog"], [role="menu"]')].pop();
      if (layer && !layer.contains(host.current)) return;
      if (!inside && inDialogOrMenu(target)) return;
      event.preventDefault();
      event.stopPropagation();
      toggleRef.current();
    };
    const onToggle = () => toggleRef.current();
    const onSearch = () => openRef.current(true);
    window.addEventListener('keydown', onKey, true);
    window.addEventListener(TOGGLE_OUTLINE_EVENT, onToggle);
    window.addEventListener(SEARCH_OUTLINE_EVENT, onSearch);
    return () => {
      window.removeEventListener('keydown', onKey, true);
      window.removeEventListener(TOGGLE_OUTLINE_EVENT, onToggle);
      window.removeEventListener(SEARCH_OUTLINE_EVENT, onSearch);
    };
  }, []);

  useCommandContribution('outline.board', (ctx) => [
    {
      id: 'outline.toggle',
      title: ctx.t(visible ? 'commandPalette.commands.hideOutline' : 'commandPalette.commands.showOutline'),
      section: 'view',
      views: ['board', 'read'],
      keys: [shortcutLabel(ctx.t, 'toggleOutline')],
      keywords: ['outline', 'headings', 'navigator', 'toc', 'panel'],
      isAvailable: () => !!state.boards[state.activeBoard],
      run: () => toggleRef.current(),
    },
    {
      id: 'outline.search',
      title: ctx.t('commandPalette.commands.searchOutline'),
      section: 'view',
      views: ['board', 'read'],
      keywords: ['outline', 'search'],
      isAvailable: () => !!state.boards[state.activeBoard],
      run: () => openRef.current(true),
    },
  ]);

  if (!shown) return null;
  const available = (host.current?.parentElement?.clientWidth ?? window.innerWidth) + 7;
  const placement = outlinePlacement(available, width);
  const onDividerKey = (event: KeyboardEvent<HTMLDivElement>) => {
    let next: number | null = null;
    if (event.key === 'ArrowLeft') next = width + 20;
    else if (event.key === 'ArrowRight') next = width - 20;
    else if (event.key === 'Home') next = placement.max;
    else if (event.key === 'End') next = placement.min;
    if (next === null) return;
    event.preventDefault();
    const clamped = Math.min(placement.max, Math.max(placement.min, next));
    setWidth(clamped);
    storeOutlineWidth(clamped);
  };
  const onDividerDown = (event: React.PointerEvent<HTMLDivElement>) => {
    if (event.button !== 0) return;
    event.preventDefault();
    const right = host.current?.getBoundingClientRect().right ?? window.innerWidth;
    const move = (e: PointerEvent) => {
      const clamped = Math.min(placement.max, Math.max(placement.min, right - e.clientX));
      setWidth(clamped);
      storeOutlineWidth(clamped);
    };
    const end = () => {
      window.removeEventListener('pointermove', move);
      window.removeEventListener('pointerup', end);
    };
    window.addEventListener('pointermove', move);
    window.addEventListener('pointerup', end);
  };
  return (
    <div ref={host} className="outline-host" data-overlay={placement.side ? undefined : 'true'} style={placement.side ? { width: placement.width } : undefined}>
      <div className="outline-divider" role="separator" aria-orientation="vertical" aria-label={t('outline.resize')} tabIndex={0} aria-valuenow={Math.round(placement.width)} aria-valuemin={Math.round(placement.min)} aria-valuemax={Math.round(placement.max)} onKeyDown={onDividerKey} onPointerDown={onDividerDown} />
      <OutlinePanel state={state} session={session} onClose={close} />
    </div>
  );
}
