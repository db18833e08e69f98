// The toolbar's Boards menu: follow the active board, auto-fit, and a search over the boards with
// a switch for each and changes for all the boards it finds.
import * as DropdownMenu from '@radix-ui/react-dropdown-menu';
import { useState, type ReactNode } from 'react';
import { useTranslation } from 'react-i18next';
import type { Board } from '../../document';
import { isTextField } from '../../ui/textFields';
import type { MapViewSwitches } from '../model/preferences';
import type { StoryMapLayout } from '../model/types';
import { boardCounts, boardShown, changeBoards, matchingBoards, type BoardVisibilityChange } from './boardVisibility';

export interface BoardsMenuProps {
  layout: StoryMapLayout;
  boards: readonly Board[];
  view: MapViewSwitches | undefined;
  /** A changed layout, to be kept as one step of the layout history. */
  onChangeLayout(next: StoryMapLayout): void;
  onToggleView(key: 'activeBoardOnly' | 'autoFitBoard'): void;
}

const CHANGES: BoardVisibilityChange[] = ['show', 'hide', 'invert'];

function Switch(props: { checked: boolean; onToggle(): void; children: ReactNode; id?: string }) {
  return (
    <DropdownMenu.CheckboxItem
      className="tm-toolbar-menu-item"
      checked={props.checked}
      data-board-switch={props.id}
      onSelect={(event) => {
        // The menu stays open so that several boards can be switched in a row.
        event.preventDefault();
        props.onToggle();
      }}
    >
      <span className="tm-toolbar-menu-check" aria-hidden="true">
        {props.checked ? '✓' : ''}
      </span>
      {props.children}
    </DropdownMenu.CheckboxItem>
  );
}

export function BoardsMenu({ layout, boards, view, onChangeLayout, onToggleView }: BoardsMenuProps) {
  const { t } = useTranslation();
  const [query, setQuery] = useState('');
  const label = t('storyMap.canvas.boards');
  const found = matchingBoards(boards, layout, query);
  const searching = query.trim() !== '';
  const { count, total } = boardCounts(boards, layout);
  const change = (ids: readonly string[], how: BoardVisibilityChange) => {
    const next = changeBoards(layout, ids, how);
    if (next !== layout) onChangeLayout(next);
  };
  return (
    <DropdownMenu.Root modal={false} onOpenChange={(open) => open || setQuery('')}>
      <DropdownMenu.Trigger asChild>
        <button type="button" className="tm-button tm-toolbar-menu-trigger" aria-label={label} title={label} data-boards-menu="">
          <span>{label}</span>
        </button>
      </DropdownMenu.Trigger>
      <DropdownMenu.Portal>
        <DropdownMenu.Content className="tm-toolbar-menu story-map-boards-menu" align="start" sideOffset={4} aria-label={label}>
          <Switch checked={!!view?.activeBoardOnly} onToggle={() => onToggleView('activeBoardOnly')}>
            {t('storyMap.canvas.activeBoardOnly')}
          </Switch>
          <Switch checked={!!view?.autoFitBoard} onToggle={() => onToggleView('autoFitBoard')}>
            {t(view?.activeBoardOnly ? 'storyMap.canvas.autoFitBoard' : 'storyMap.canvas.autoFitBoards')}
          </Switch>
          <DropdownMenu.Separator className="tm-toolbar-menu-separator" />
          {/* Keys typed into the field stay the field's: Radix would search the entries with them. */}
          <div className="story-map-boards-search" onKeyDown={(e) => isTextField(e.target) && e.key !== 'Escape' && e.stopPropagation()}>
            <input
              type="search"
              className="tm-menu-search"
              aria-label={t('storyMap.canvas.findBoard')}
              placeholder={t('storyMap.canvas.findBoard')}
              value={query}
              onChange={(e) => setQuery(e.target.value)}
            />
          </div>
          {CHANGES.map((how) => (
            <DropdownMenu.Item
              key={how}
              className="tm-toolbar-menu-item"
              disabled={found.length === 0}
              onSelect={(event) => {
                event.preventDefault();
                change(
                  found.map((b) => b.id),
                  how,
                );
              }}
            >
              {t(`storyMap.canvas.boardChanges.${searching ? 'matching' : 'all'}.${how}`)}
            </DropdownMenu.Item>
          ))}
          <DropdownMenu.Separator className="tm-toolbar-menu-separator" />
          {found.map((board) => (
            <Switch key={board.id} id={board.id} checked={boardShown(layout, board.id)} onToggle={() => change([board.id], 'invert')}>
              {board.name}
            </Switch>
          ))}
          {found.length === 0 && searching ? (
            <div className="tm-menu-note" role="status">
              {t('storyMap.canvas.noMatchingBoards')}
            </div>
          ) : null}
          <div className="tm-menu-note" data-board-count="">
            {t('storyMap.canvas.boardsSelected', { count, total })}
          </div>
        </DropdownMenu.Content>
      </DropdownMenu.Portal>
    </DropdownMenu.Root>
  );
}
