// The outline beside the board: shown while the stored flag says so and a board is active,
// toggled by its shortcut, the header's button and the palette; focus comes back to where it was.
import { useEffect, useMemo, useRef, useState, type KeyboardEvent } from 'react';
import { useTranslation } from 'react-i18next';
import { editingLocked } from '../board/boardDispatch';
import { inDialogOrMenu, inTextEntry } from '../board/boardContext';
import { useCommandContribution } from '../command-palette/contributions';
import type { DocumentSession, DocumentWindowState } from '../document-state';
import { captureReadingAnchor } from '../reveal';
import { matchesShortcut, shortcutLabel } from '../shortcuts';
import { useSurfaces } from '../workspace/SurfaceProvider';
import { boardOutlineEdits } from './boardOutline';
import { inBoardReadView, navigateToEntry, readScrollArea } from './navigate';
import { OutlinePanel } from './OutlinePanel';
import type { OutlinePosition } from './position';
import type { OutlineNode } from './tree';
import { outlinePlacement, SEARCH_OUTLINE_EVENT, setOutlineVisible, storedOutlineWidth, storeOutlineWidth, TOGGLE_OUTLINE_EVENT, useOutlineVisible } from './visibility';

export interface OutlineHostProps {
  state: DocumentWindowState;
  session: DocumentSession;
}

/** The card the reader is at, and the source offset at the top of where it is shown: in the
 *  board's read view the card at the top of the read area, else the focused card in its column. */
function readingPlace(state: DocumentWindowState): { cardId: string; offset: number | null } | null {
  if (inBoardReadView(state)) {
    const cards = [...document.querySelectorAll<HTMLElement>('.read-view-body .read-view-card[data-card-id]')];
    const area = readScrollArea(cards[0] ?? null);
    if (!area || cards.length === 0) return null;
    const top = area === document.scrollingElement ? 0 : area.getBoundingClientRect().top;
    const at = [...cards].reverse().find((c) => c.getBoundingClientRect().top <= top + 1) ?? cards[0]!;
    const cardId = at.dataset.cardId!;
    const text = state.boards.flatMap((b) => b.columns.flatMap((c) => c.items)).find((c) => c.id === cardId)?.text ?? '';
    const height = top - at.getBoundingClientRect().top;
    return { cardId, offset: height <= 0 ? 0 : (captureReadingAnchor(at, text, height) ?? null) };
  }
  const card = state.focusedItemIndex === null ? undefined : state.boards[state.activeBoard]?.columns[state.focusedColumnIndex]?.items[state.focusedItemIndex];
  if (!card) return null;
  const el = document.querySelector<HTMLElement>(`[data-board-column] [data-card-id="${CSS.escape(card.id)}"]`);
  const area = el?.closest<HTMLElement>('[data-column-scroll]');
  if (!el || !area) return { cardId: card.id, offset: null };
  const height = area.getBoundingClientRect().top - el.getBoundingClientRect().top;
  return { cardId: card.id, offset: height <= 0 ? 0 : (captureReadingAnchor(el, card.text, height) ?? null) };
}

function samePlace(a: { cardId: string; offset: number | null } | null, b: { cardId: string; offset: number | null } | null): boolean {
  return a === b || (!!a && !!b && a.cardId === b.cardId && a.offset === b.offset);
}

/** The reading position, measured a frame after any scroll or resize while the outline is shown. */
function useReadingPosition(state: DocumentWindowState, shown: boolean): OutlinePosition | null {
  const [place, setPlace] = useState<{ cardId: string; offset: number | null } | null>(null);
  const latest = useRef(state);
  latest.current = state;
  const readMode = inBoardReadView(state);
  const focusedId = state.focusedItemIndex === null ? null : (state.boards[state.activeBoard]?.columns[state.focusedColumnIndex]?.items[state.focusedItemIndex]?.id ?? null);
  useEffect(() => {
    if (!shown) return;
    let frame: number | null = null;
    const measure = () => {
      frame = null;
      const next = readingPlace(latest.current);
      setPlace((p) => (samePlace(p, next) ? p : next));
    };
    const later = () => {
      if (frame === null) frame = requestAnimationFrame(measure);
    };
    later();
    window.addEventListener('scroll', later, true);
    window.addEventListener('resize', later);
    return () => {
      window.removeEventListener('scroll', later, true);
      window.removeEventListener('resize', later);
      if (frame !== null) cancelAnimationFrame(frame);
    };
  }, [shown, readMode, focusedId, state.activeBoard]);
  return useMemo(() => {
    const board = state.boards[state.activeBoard];
    if (!board) return null;
    const column = board.columns[state.focusedColumnIndex];
    if (place) {
      const owner = board.columns.find((c) => c.items.some((card) => card.id === place.cardId));
      if (owner) return { boardId: board.id, columnId: owner.id, itemId: place.cardId, offset: place.offset };
    }
    return { boardId: board.id, columnId: readMode ? undefined : column?.id };
  }, [state.boards, state.activeBoard, state.focusedColumnIndex, place, readMode]);
}

export function OutlineHost({ state, session }: OutlineHostProps) {
  const { t } = useTranslation();
  const { presentationMode } = useSurfaces();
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

  const position = useReadingPosition(state, shown);
  const edits = useMemo(() => boardOutlineEdits(session), [session]);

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
  const placement = outlinePlacement(available, width, presentationMode !== 'internalMobile');
  const onNavigate = (node: OutlineNode) => {
    const done = navigateToEntry(session, node);
    // Drawn over the board, the outline makes way for what was chosen.
    if (done && !placement.side) setOutlineVisible(false);
    return done;
  };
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
      <OutlinePanel
        view="board"
        boards={state.boards}
        settings={state.settings}
        activeBoardId={state.boards[state.activeBoard]?.id ?? null}
        documentKey={JSON.stringify(state.documentHandle)}
        locked={editingLocked(state)}
        position={position}
        edits={edits}
        onNavigate={onNavigate}
        onClose={close}
        workspaceTool
      />
    </div>
  );
}
