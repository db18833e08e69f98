// The "Sets" panel: find, save the current selection, and read, select, arrange and edit sets.
import { DndContext, PointerSensor, useDroppable, useSensor, useSensors, type DragEndEvent } from '@dnd-kit/core';
import { useMemo, useState, type MouseEvent } from 'react';
import { useTranslation } from 'react-i18next';
import type { ContextMenuSection } from '../../ui';
import type { SavedSelection } from '../model/types';
import { moveRows, rowKey, treeRows, type SetRow } from './setRows';
import { addCards, createSet, deleteSet, entriesOf, removeCard, renameSet, replaceCards, setCardHidden, setCounts, type SetResult } from './setTree';
import { SetRowView } from './SetRowView';
import { playControls } from '../../play/window/playControls';

export const PAGE_ROWS = 200;
export const DRAG_DISTANCE = 6;

export interface SetsPanelProps {
  sets: readonly SavedSelection[];
  /** Cards selected on the canvas, in selection order. */
  selectedCards: readonly string[];
  /** A card's title, or null for a card that no longer exists. */
  titleOf(cardId: string): string | null;
  /** Why sets cannot change now, or null. */
  blocked: string | null;
  onChange(sets: SavedSelection[]): void;
  onRead(setId: string): void;
  onSelectCards(ids: readonly string[], mode: 'replace' | 'add' | 'remove'): void;
  onNotice(text: string): void;
  readingCardsOf(setId: string): string[];
  onApplyOrder?(setId: string): void;
  onConnectSequence?(setId: string): void;
}

function TopLevelZone() {
  const { t } = useTranslation();
  const drop = useDroppable({ id: 'top-level' });
  return (
    <div ref={drop.setNodeRef} className="story-map-set-top" data-drop-over={drop.isOver ? 'true' : undefined}>
      {t('storyMap.sets.dropTop')}
    </div>
  );
}

export function SetsPanel(props: SetsPanelProps) {
  const { t } = useTranslation();
  const [search, setSearch] = useState('');
  const [expanded, setExpanded] = useState<Set<string>>(() => new Set());
  const [picked, setPicked] = useState<string[]>([]);
  const [anchor, setAnchor] = useState<string | null>(null);
  const [shown, setShown] = useState(PAGE_ROWS);
  const [naming, setNaming] = useState<{ parent: string | null } | null>(null);
  const sensors = useSensors(useSensor(PointerSensor, { activationConstraint: { distance: DRAG_DISTANCE } }));
  const title = (id: string) => props.titleOf(id) ?? '';
  const rows = useMemo(() => treeRows(props.sets, expanded, search, title), [props.sets, expanded, search]);
  const byKey = new Map(rows.map((r) => [rowKey(r), r]));

  const edit = (result: SetResult | SavedSelection[]): boolean => {
    if (props.blocked) {
      props.onNotice(props.blocked);
      return false;
    }
    if (Array.isArray(result)) {
      props.onChange(result);
      return true;
    }
    if (!result.ok) {
      props.onNotice(result.error);
      return false;
    }
    props.onChange(result.sets);
    return true;
  };

  const click = (row: SetRow, event: MouseEvent) => {
    const key = rowKey(row);
    if (event.metaKey || event.ctrlKey) setPicked((p) => (p.includes(key) ? p.filter((k) => k !== key) : [...p, key]));
    else if (event.shiftKey && anchor && byKey.has(anchor)) {
      const keys = rows.map(rowKey);
      const [a, b] = [keys.indexOf(anchor), keys.indexOf(key)].sort((x, y) => x - y);
      const kind = byKey.get(anchor)!.kind;
      setPicked(rows.slice(a, b! + 1).filter((r) => r.kind === kind).map(rowKey));
    } else {
      setPicked([key]);
      setAnchor(key);
    }
  };

  const onDragEnd = (event: DragEndEvent) => {
    const from = byKey.get(String(event.active.id));
    if (!from || !event.over) return;
    const moving = picked.includes(rowKey(from)) ? picked.map((k) => byKey.get(k)).filter((r): r is SetRow => !!r) : [from];
    const overId = String(event.over.id);
    const target = overId === 'top-level' ? null : (event.over.data.current as SetRow | undefined);
    if (overId !== 'top-level' && (!target || target.kind !== 'set')) return;
    const dest = target ? target.id : null;
    const index = dest === null ? props.sets.length : entriesOf(props.sets.find((s) => s.id === dest)!).length;
    if (props.blocked) return props.onNotice(props.blocked);
    const out = moveRows(props.sets, moving, dest, index);
    props.onChange(out.sets);
    if (out.stayedCards > 0) props.onNotice(t('storyMap.sets.cardStayed', { count: out.stayedCards }));
    if (out.stayedSets > 0) props.onNotice(t('storyMap.sets.setStayed', { count: out.stayedSets }));
  };

  const menuOf = (row: SetRow): ContextMenuSection[] => {
    const selected = props.selectedCards;
    if (row.kind === 'card') {
      const entry = entriesOf(props.sets.find((s) => s.id === row.parent)!).find((e) => e.kind === 'card' && e.id === row.id);
      const hidden = entry?.kind === 'card' && entry.hidden === true;
      return [
        {
          id: 'reading',
          title: t('storyMap.sets.sectionReading'),
          entries: [
            { id: 'select', label: t('storyMap.sets.selectCard'), onSelect: () => props.onSelectCards([row.id], 'replace') },
            { id: 'play', label: t('storyMap.sets.playFromCard'), onSelect: () => playControls.playFromCard(row.id) },
          ],
        },
        {
          id: 'card',
          title: t('storyMap.sets.sectionCard'),
          entries: [
            { id: 'hide', label: hidden ? t('storyMap.sets.showInReading') : t('storyMap.sets.hideFromReading'), onSelect: () => edit(setCardHidden(props.sets, row.parent!, row.id, !hidden)) },
            { id: 'remove', label: t('storyMap.sets.removeCard'), destructive: true, onSelect: () => edit(removeCard(props.sets, row.parent!, row.id)) },
          ],
        },
      ];
    }
    return [
      {
        id: 'reading',
        title: t('storyMap.sets.sectionReading'),
        entries: [
          { id: 'read', label: t('storyMap.sets.read'), onSelect: () => props.onRead(row.id) },
          { id: 'addSelection', label: t('storyMap.sets.addToCanvasSelection'), onSelect: () => props.onSelectCards(props.readingCardsOf(row.id), 'add') },
          { id: 'removeSelection', label: t('storyMap.sets.removeFromCanvasSelection'), onSelect: () => props.onSelectCards(props.readingCardsOf(row.id), 'remove') },
          { id: 'connect', label: t('storyMap.sets.connect'), disabled: !props.onConnectSequence, onSelect: () => props.onConnectSequence?.(row.id) },
        ],
      },
      {
        id: 'set',
        title: t('storyMap.sets.sectionSet'),
        entries: [
          { id: 'add', label: t('storyMap.sets.addSelected'), disabled: selected.length === 0, onSelect: () => edit(addCards(props.sets, row.id, selected)) },
          { id: 'update', label: t('storyMap.sets.updateFromSelection'), disabled: selected.length === 0, onSelect: () => edit(replaceCards(props.sets, row.id, selected)) },
          { id: 'child', label: t('storyMap.sets.newChild'), onSelect: () => setNaming({ parent: row.id }) },
        ],
      },
      {
        id: 'arrange',
        title: t('storyMap.sets.sectionArrange'),
        entries: [
          { id: 'applyOrder', label: t('storyMap.sets.applyOrder'), disabled: !props.onApplyOrder, onSelect: () => props.onApplyOrder?.(row.id) },
          { id: 'delete', label: t('storyMap.sets.delete'), destructive: true, onSelect: () => edit(deleteSet(props.sets, row.id)) },
          { id: 'deleteBranch', label: t('storyMap.sets.deleteBranch'), destructive: true, onSelect: () => edit(deleteSet(props.sets, row.id, true)) },
        ],
      },
    ];
  };

  const visible = rows.slice(0, shown);
  return (
    <section className="story-map-sets" aria-label={t('storyMap.sets.title')}>
      <header className="story-map-pane-header">
        <h2>{t('storyMap.sets.title')}</h2>
        <span className="story-map-sets-selection">{t('storyMap.sets.selectionCount', { count: props.selectedCards.length })}</span>
      </header>
      <input type="search" className="story-map-sets-search" placeholder={t('storyMap.sets.search')} aria-label={t('storyMap.sets.search')} value={search} onChange={(e) => setSearch(e.target.value)} />
      <button type="button" className="tm-button" onClick={() => setNaming({ parent: null })} title={props.selectedCards.length === 0 ? t('storyMap.sets.emptyHint') : undefined}>
        {t('storyMap.sets.saveSelection')}
      </button>
      {naming ? (
        <form
          className="story-map-set-naming"
          onSubmit={(e) => {
            e.preventDefault();
            const name = String(new FormData(e.currentTarget).get('name') ?? '');
            if (edit(createSet(props.sets, name, props.selectedCards, naming.parent))) {
              setNaming(null);
              if (naming.parent) setExpanded((x) => new Set([...x, naming.parent!]));
            }
          }}
        >
          <input name="name" autoFocus aria-label={t('storyMap.sets.name')} placeholder={t('storyMap.sets.name')} onKeyDown={(e) => e.key === 'Escape' && setNaming(null)} />
          <button type="submit" className="tm-button">{t('storyMap.sets.create')}</button>
        </form>
      ) : null}
      <DndContext sensors={sensors} onDragEnd={onDragEnd}>
        <div role="tree" className="story-map-set-tree" aria-label={t('storyMap.sets.title')}>
          {visible.map((row) => {
            const key = rowKey(row);
            const set = row.kind === 'set' ? props.sets.find((s) => s.id === row.id) : undefined;
            const entry = row.kind === 'card' ? entriesOf(props.sets.find((s) => s.id === row.parent)!).find((e) => e.id === row.id) : undefined;
            return (
              <SetRowView
                key={key}
                row={row}
                label={set ? set.name : title(row.id)}
                missing={row.kind === 'card' && props.titleOf(row.id) === null}
                counts={set ? setCounts(props.sets, set.id, (c) => props.titleOf(c) !== null) : undefined}
                hidden={entry?.kind === 'card' && entry.hidden === true}
                expanded={expanded.has(row.id)}
                selected={picked.includes(key)}
                menu={menuOf(row)}
                onClick={(e) => click(row, e)}
                onToggle={() => setExpanded((x) => (x.has(row.id) ? new Set([...x].filter((v) => v !== row.id)) : new Set([...x, row.id])))}
                onRead={() => props.onRead(row.id)}
                onFit={() => props.onSelectCards(row.kind === 'set' ? props.readingCardsOf(row.id) : [row.id], 'replace')}
                onRename={(name) => edit(renameSet(props.sets, row.id, name))}
              />
            );
          })}
        </div>
        <TopLevelZone />
      </DndContext>
      {rows.length > shown ? (
        <button type="button" className="tm-button" onClick={() => setShown((n) => n + PAGE_ROWS)}>
          {t('storyMap.sets.showMore', { count: rows.length - shown })}
        </button>
      ) : null}
    </section>
  );
}
