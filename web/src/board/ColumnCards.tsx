// The cards of a column with the slots between them, the overflow group of a hard limit and
// windowed rendering of long columns.
import { Fragment, useEffect, useMemo, useState, type RefObject } from 'react';
import { useTranslation } from 'react-i18next';
import type { Card, Column } from '../document';
import type { BoardAction } from './boardDispatch';
import { BoardCard } from './BoardCard';
import { useCardRenderer, type CardViewProps } from './cardView';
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

export function ColumnCards(props: ColumnCardsProps) {
  const { t } = useTranslation();
  const { column, columnIndex, visible, limit, dropIndicator } = props;
  const renderCard = useCardRenderer();
  const [overflowOpen, setOverflowOpen] = useState(false);
  const folded = limit?.kind === 'hard' && visible.length > limit.count ? visible.slice(limit.count) : [];
  const shown = folded.length > 0 && !overflowOpen ? visible.slice(0, limit!.count) : visible;
  const windowed = shown.length > WINDOWING_THRESHOLD && limit === null;
  const { heights, measured, version, measure } = useCardHeights(windowed);
  const [scroll, setScroll] = useState({ top: 0, height: 0 });

  useEffect(() => {
    const element = props.scrollRef.current;
    if (!windowed || !element) return;
    const update = () => setScroll({ top: element.scrollTop, height: element.clientHeight });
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
        <Fragment key={card.id}>
          <DropSlot columnId={column.id} index={index} groupId={card.groupId} active={isSlot(dropIndicator, columnIndex, index, card.groupId)} />
          <div role="listitem" ref={windowed ? measure(card.id) : undefined}>
            <BoardCard
              card={card}
              columnIndex={columnIndex}
              itemIndex={index}
              focused={focused}
              selected={selected}
              nestTarget={dropIndicator?.nestIntoItemId === card.id}
              dragDisabled={props.dragDisabled}
            >
              {renderCard({
                card,
                boardIndex: props.boardIndex,
                columnIndex,
                itemIndex: index,
                focused,
                selected,
                dispatch: props.dispatch,
                visiblePosition: visible.indexOf(index) + 1,
                ...props.cardContext,
              })}
            </BoardCard>
          </div>
          {closesGroup ? (
            <DropSlot
              columnId={column.id}
              index={index + 1}
              groupId={card.groupId}
              indented
              active={isSlot(dropIndicator, columnIndex, index + 1, card.groupId)}
            />
          ) : null}
        </Fragment>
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
}
