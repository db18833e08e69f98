// One row of the Sets panel: a set (expand, read, rename on a slow second click) or a card of a
// set; dragged after 6 pixels and, for sets, a place to drop other rows.
import { useDraggable, useDroppable } from '@dnd-kit/core';
import { useRef, useState, type KeyboardEvent, type MouseEvent } from 'react';
import { useTranslation } from 'react-i18next';
import { SectionedContextMenu, type ContextMenuSection } from '../../ui';
import { rowKey, type SetRow } from './setRows';

export const SLOW_CLICK_MS = 500;
export const SELECTION_MENU_KEY = 'tessmarch.storyMap.selectionMenu.';

export interface SetRowViewProps {
  row: SetRow;
  label: string;
  missing: boolean;
  counts?: { visible: number; total: number };
  hidden?: boolean;
  expanded: boolean;
  selected: boolean;
  menu: ContextMenuSection[];
  onClick(event: MouseEvent): void;
  onToggle(): void;
  onRead(): void;
  onFit(): void;
  onRename(name: string): void;
}

export function SetRowView(props: SetRowViewProps) {
  const { t } = useTranslation();
  const { row } = props;
  const key = rowKey(row);
  const drag = useDraggable({ id: key, data: row });
  const drop = useDroppable({ id: `into:${key}`, data: row, disabled: row.kind !== 'set' });
  const [renaming, setRenaming] = useState(false);
  const lastClick = useRef(0);
  const onNameClick = (event: MouseEvent) => {
    const now = Date.now();
    const slow = props.selected && row.kind === 'set' && now - lastClick.current > SLOW_CLICK_MS && lastClick.current > 0;
    lastClick.current = now;
    if (slow && !event.shiftKey && !event.metaKey && !event.ctrlKey) {
      setRenaming(true);
      return;
    }
    props.onClick(event);
  };
  const onKeyDown = (event: KeyboardEvent) => {
    if (event.key === 'Enter' && row.kind === 'set') {
      event.preventDefault();
      props.onRead();
    }
  };
  const setRef = (el: HTMLElement | null) => {
    drag.setNodeRef(el);
    drop.setNodeRef(el);
  };
  const defaultOpen = row.kind === 'set' ? ['reading', 'set', 'arrange'] : ['reading', 'card'];
  return (
    <SectionedContextMenu storageKey={SELECTION_MENU_KEY + row.kind} defaultOpen={defaultOpen} sections={props.menu}>
      <div
        ref={setRef}
        {...drag.attributes}
        {...drag.listeners}
        role="treeitem"
        aria-level={row.depth + 1}
        aria-selected={props.selected}
        aria-expanded={row.kind === 'set' ? props.expanded : undefined}
        tabIndex={0}
        className="story-map-set-row"
        data-set-row={row.kind}
        data-drop-over={drop.isOver ? 'true' : undefined}
        data-missing={props.missing ? 'true' : undefined}
        style={{ paddingLeft: 8 + row.depth * 16, opacity: drag.isDragging ? 0.5 : undefined }}
        onKeyDown={onKeyDown}
        onDoubleClick={props.onFit}
      >
        {row.kind === 'set' ? (
          <button type="button" className="story-map-set-toggle" aria-label={props.expanded ? t('storyMap.canvas.collapse') : t('storyMap.canvas.expand')} onClick={props.onToggle}>
            {props.expanded ? '▾' : '▸'}
          </button>
        ) : null}
        {renaming ? (
          <input
            className="story-map-set-rename"
            autoFocus
            defaultValue={props.label}
            aria-label={t('storyMap.sets.rename')}
            onBlur={(e) => {
              setRenaming(false);
              if (e.currentTarget.value.trim() !== props.label) props.onRename(e.currentTarget.value);
            }}
            onKeyDown={(e) => {
              e.stopPropagation();
              if (e.key === 'Enter') e.currentTarget.blur();
              if (e.key === 'Escape') setRenaming(false);
            }}
          />
        ) : (
          <span className="story-map-set-name" onClick={onNameClick}>
            {props.missing ? t('storyMap.sets.missingCard') : props.label}
            {props.hidden ? ` (${t('storyMap.sets.hiddenMark')})` : ''}
          </span>
        )}
        {props.counts ? (
          <span className="story-map-set-counts" title={t('storyMap.sets.countsHint')}>
            {props.counts.visible} / {props.counts.total}
          </span>
        ) : null}
        {row.kind === 'set' ? (
          <button type="button" className="story-map-set-read" aria-label={t('storyMap.sets.read')} title={t('storyMap.sets.read')} onClick={props.onRead}>
            ▷
          </button>
        ) : null}
      </div>
    </SectionedContextMenu>
  );
}
