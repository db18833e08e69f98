// The cards of a column with the slots between them, the overflow group of a hard limit and
// windowed rendering of long columns.
import { memo, useEffect, useMemo, useState, type RefObject } from 'react';
import { useTranslation } from 'react-i18next';
import type { Card, Column } from '../document';
import type { BoardAction } from './boardDispatch';
import { BoardCard } from './BoardCard';
import { useCardRenderer, type CardRenderer, type CardViewProps } from './cardView';
import { DropSlot } from './DropSlot';
import type { ColumnLimit } from './model/columnFacts';
import type { DropDestination } from './model/dropResolution';
import { computeWindow, fullWindow, WINDOWING_THRESHOLD } from './model/windowing';
import { useCardHeights } from './useCardHeights';

export interface ColumnCardsProps {
  column: Column;
  boardIndex: number;
  columnIndex: number;
  /** Positions of the items the filter and collapsed groups leave shown. */
  visible: number[];
  limit: ColumnLimit | null;
  dropIndicator: DropDestination | null;
  focusedItemIndex: number | null;
  selectedIds: ReadonlySet<string>;
  dragDisabled: boolean;
  scrollRef: RefObject<HTMLElement | null>;
  dispatch: (action: BoardAction) => void;
  /** What every card of the column is drawn with. */
  cardContext: Pick<CardViewProps, 'widthPreset' | 'collapsed' | 'filterTags' | 'selectionActive' | 'touchMode'>;
}

const isSlot = (d: DropDestination | null, columnIndex: number, index: number, groupId: string | null) =>
  !!d && d.nestIntoItemId === null && d.columnIndex === columnIndex && d.itemIndex === index && d.targetGroupId === groupId;

interface ColumnCardItemProps extends Omit<CardViewProps, 'visiblePosition'> {
  columnId: string;
  visiblePosition: number;
  nestTarget: boolean;
  dragDisabled: boolean;
  /** The slot before the card, and the one after it when it closes a group, are the target. */
  slotActive: boolean;
  closesGroup: boolean;
  closingSlotActive: boolean;
  renderCard: CardRenderer;
  /** The windowed column's height measurement of this card. */
  measureRef?: (node: HTMLElement | null) => void;
}

/** One card of the column with the slot before it; drawn again only when something it shows
 * changes, not on every change of the column around it. */
const ColumnCardItem = memo(function ColumnCardItem(props: ColumnCardItemProps) {
  const { columnId, nestTarget, dragDisabled, slotActive, closesGroup, closingSlotActive, renderCard, measureRef, ...view } = props;
  const { card, itemIndex } = view;
  return (
    <>
      <DropSlot columnId={columnId} index={itemIndex} groupId={card.groupId} active={slotActive} />
      <div role="listitem" ref={measureRef}>
        <BoardCard
          card={card}
          columnIndex={view.columnIndex}
          itemIndex={itemIndex}
          focused={view.focused}
          selected={view.selected}
          nestTarget={nestTarget}
          dragDisabled={dragDisabled}
        >
          {renderCard(view as CardViewProps)}
        </BoardCard>
      </div>
      {closesGroup ? <DropSlot columnId={columnId} index={itemIndex + 1} groupId={card.groupId} indented active={closingSlotActive} /> : null}
    </>
  );
});

/** Drawn again only when something it is given changes: a drag redraws the columns around it on
 * every move of the pointer. */
export const ColumnCards = memo(function ColumnCards(props: ColumnCardsProps) {
  const { t } = useTranslation();
  const { column, columnIndex, visible, limit, dropIndicator, cardContext } = props;
  const renderCard = useCardRenderer();
  const [overflowOpen, setOverflowOpen] = useState(false);
  const folded = limit?.kind === 'hard' && visible.length > limit.count ? visible.slice(limit.count) : [];
  const shown = folded.length > 0 && !overflowOpen ? visible.slice(0, limit!.count) : visible;
  const windowed = shown.length > WINDOWING_THRESHOLD && limit === null;
  const { heights, measured, version, measure } = useCardHeights(windowed);
  // Until the column's own height is read, the window's stands for it.
  const [scroll, setScroll] = useState(() => ({ top: 0, height: typeof window === 'undefined' ? 0 : window.innerHeight }));

  useEffect(() => {
    const element = props.scrollRef.current;
    if (!windowed || !element) return;
    // A column not laid out yet reads 0: the window's height stands in, drawing more, not less.
    const update = () => setScroll({ top: element.scrollTop, height: element.clientHeight || window.innerHeight });
    update();
    element.addEventListener('scroll', update, { passive: true });
    window.addEventListener('resize', update);
    return () => {
      element.removeEventListener('scroll', update);
      window.removeEventListener('resize', update);
    };
  }, [windowed, props.scrollRef]);

  const focusedId = props.focusedItemIndex === null ? null : (column.items[props.focusedItemIndex]?.id ?? null);
  const range = useMemo(() => {
    if (!windowed) return fullWindow(shown.length);
    const headAt = new Map<string, number>();
    const items = shown.map((index, k) => {
      const card = column.items[index]!;
      if (card.kind === 'group') headAt.set(card.id, k);
      return { id: card.id, groupStart: card.groupId !== null ? (headAt.get(card.groupId) ?? null) : null };
    });
    return computeWindow({ items, heights, measured, scrollTop: scroll.top, viewportHeight: scroll.height, focusedId });
    // `version` stands for the measured heights, which live in a ref.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [windowed, shown, column.items, scroll, focusedId, measured, version]);

  // Each card's place among the shown cards, found once rather than searched per card.
  const positions = useMemo(() => new Map(visible.map((index, k) => [index, k])), [visible]);
  const cardAt = (index: number): Card => column.items[index]!;
  const lastShown = shown.length > 0 ? cardAt(shown[shown.length - 1]!) : null;

  const renderItems = (list: number[]) =>
    list.map((index, k) => {
      const card = cardAt(index);
      const next = list[k + 1] !== undefined ? cardAt(list[k + 1]!) : null;
      const closesGroup = card.groupId !== null && (next === null || next.groupId !== card.groupId);
      const focused = props.focusedItemIndex === index;
      const selected = props.selectedIds.has(card.id);
      return (
        <ColumnCardItem
          key={card.id}
          columnId={column.id}
          card={card}
          boardIndex={props.boardIndex}
          columnIndex={columnIndex}
          itemIndex={index}
          focused={focused}
          selected={selected}
          nestTarget={dropIndicator?.nestIntoItemId === card.id}
          dragDisabled={props.dragDisabled}
          slotActive={isSlot(dropIndicator, columnIndex, index, card.groupId)}
          closesGroup={closesGroup}
          closingSlotActive={closesGroup && isSlot(dropIndicator, columnIndex, index + 1, card.groupId)}
          dispatch={props.dispatch}
          visiblePosition={(positions.get(index) ?? 0) + 1}
          widthPreset={cardContext.widthPreset}
          collapsed={cardContext.collapsed}
          filterTags={cardContext.filterTags}
          selectionActive={cardContext.selectionActive}
          touchMode={cardContext.touchMode}
          renderCard={renderCard}
          measureRef={windowed ? measure(card.id) : undefined}
        />
      );
    });

  const limited = folded.length > 0 ? visible.slice(0, limit!.count) : null;

  return (
    <div className="board-column-cards" role="list">
      {range.spacerBefore > 0 ? <div className="board-window-spacer" style={{ height: range.spacerBefore }} aria-hidden="true" /> : null}
      {renderItems(limited ?? shown.slice(range.start, range.end))}
      {range.spacerAfter > 0 ? <div className="board-window-spacer" style={{ height: range.spacerAfter }} aria-hidden="true" /> : null}
      {limited ? (
        <button
          type="button"
          className="board-overflow-toggle"
          aria-expanded={overflowOpen}
          onClick={() => setOverflowOpen((open) => !open)}
          onKeyDown={(event) => {
            if (event.key !== 'ArrowUp' && event.key !== 'ArrowDown') return;
            event.preventDefault();
            const list = event.currentTarget.closest('[data-column-id]');
            const cards = list ? [...list.querySelectorAll<HTMLElement>('[data-card-root]')] : [];
            (event.key === 'ArrowUp' ? cards[limited.length - 1] : cards[limited.length])?.focus();
          }}
        >
          {t('column.overflow', { count: folded.length })}
        </button>
      ) : null}
      {limited && overflowOpen ? renderItems(folded) : null}
      {lastShown === null || lastShown.groupId === null ? (
        <DropSlot
          columnId={column.id}
          index={column.items.length}
          groupId={null}
          active={isSlot(dropIndicator, columnIndex, column.items.length, null)}
        />
      ) : null}
    </div>
  );
});
