// The jump bar below the view bar: a button per column of the board, the focused one marked;
// a click moves focus into that column, back to the card it last had.
import { useTranslation } from 'react-i18next';
import { dispatchBoard } from '../board/boardDispatch';
import type { DocumentSession, DocumentWindowState } from '../document-state';
import { visibleItemIndices } from '../filter';
import { columnGlyphIndex, shortcutGlyph } from '../shortcuts';

// A board of thousands of columns gets the buttons around its focused column only:
// one button per column would hold the page for seconds at every change.
export const JUMP_BAR_MAX_BUTTONS = 400;

/** The columns [start, end) that get a button, around the focused one. */
export function jumpBarRange(columnCount: number, focusedColumn: number | null): [number, number] {
  if (columnCount <= JUMP_BAR_MAX_BUTTONS) return [0, columnCount];
  const focus = Math.min(Math.max(focusedColumn ?? 0, 0), columnCount - 1);
  const start = Math.min(Math.max(focus - JUMP_BAR_MAX_BUTTONS / 2, 0), columnCount - JUMP_BAR_MAX_BUTTONS);
  return [start, start + JUMP_BAR_MAX_BUTTONS];
}

export interface JumpBarProps {
  state: DocumentWindowState;
  session: DocumentSession;
}

export function JumpBar({ state, session }: JumpBarProps) {
  const { t } = useTranslation();
  const board = state.boards[state.activeBoard];
  if (!board || board.columns.length === 0) return null;
  const [start, end] = jumpBarRange(board.columns.length, state.focusedColumnIndex);
  // Glyphs count the regular columns before the first button too.
  let regular = 0;
  for (let i = 0; i < start; i += 1) if (!board.columns[i]!.isArchive) regular += 1;
  const goTo = (columnIndex: number) => {
    const column = board.columns[columnIndex]!;
    const shown = visibleItemIndices(column, state.filter, state.filterMode, state.collapsedGroups);
    const remembered = state.lastFocusedItemIdByColumnId[column.id];
    const at = remembered ? column.items.findIndex((c) => c.id === remembered) : -1;
    const itemIndex = at >= 0 && shown.includes(at) ? at : (shown[0] ?? null);
    dispatchBoard(session, { type: 'SET_ACTIVE_PANEL', panel: 'main' });
    dispatchBoard(session, { type: 'SET_FOCUS', boardIndex: state.activeBoard, columnIndex, itemIndex });
    requestAnimationFrame(() => {
      const columnEl = document.querySelector<HTMLElement>(`[data-board-column][data-column-index="${columnIndex}"]`);
      const card = itemIndex === null ? null : columnEl?.querySelector<HTMLElement>(`[data-item-index="${itemIndex}"] [data-card-root]`);
      const target = card ?? columnEl;
      target?.focus({ preventScroll: true });
      target?.scrollIntoView?.({ block: 'nearest', inline: 'nearest', behavior: 'smooth' });
    });
  };
  return (
    <nav className="jump-bar" aria-label={t('jumpBar.aria')} data-jump-bar="">
      {board.columns.slice(start, end).map((column, offset) => {
        const index = start + offset;
        const glyphIndex = columnGlyphIndex(column.isArchive ? -1 : regular, column.isArchive);
        if (!column.isArchive) regular += 1;
        const glyph = glyphIndex === undefined ? '' : shortcutGlyph(glyphIndex);
        const current = state.activePanel === 'main' && state.focusedColumnIndex === index;
        return (
          <button
            key={column.id}
            type="button"
            className="jump-bar-button"
            title={column.name}
            aria-current={current ? 'true' : undefined}
            onFocus={() => {
              if (session.getState().activePanel !== 'main') dispatchBoard(session, { type: 'SET_ACTIVE_PANEL', panel: 'main' });
            }}
            onClick={() => goTo(index)}
          >
            {glyph ? `${glyph} ` : ''}
            {column.name}
          </button>
        );
      })}
    </nav>
  );
}
