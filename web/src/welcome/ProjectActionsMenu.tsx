// The small menu of a recent project or session: Duplicate and Rename.
import { useEffect } from 'react';
import { useTranslation } from 'react-i18next';
import type { DocumentHandle } from '../bridge';
import { handleFileName } from '../document-handle';
import { FilesIcon, PenLineIcon } from '../icons';
import { Menu, type MenuAnchor, type MenuPage } from '../ui';

export interface ProjectActionsMenuProps {
  handle: DocumentHandle;
  anchor: MenuAnchor;
  running: boolean;
  onClose: () => void;
  onDuplicate: () => void;
  onRename: () => void;
}

const OFFSET_PX = 6;
const ITEMS = ['project-duplicate', 'project-rename'];

function items(): HTMLElement[] {
  return ITEMS.map((id) => document.querySelector<HTMLElement>(`[data-menu-panel] [data-entry-id="${id}"]`)).filter((e): e is HTMLElement => e !== null);
}

export function ProjectActionsMenu({ handle, anchor, running, onClose, onDuplicate, onRename }: ProjectActionsMenuProps) {
  const { t } = useTranslation();

  // Home, End, Tab and the arrows move between the two items before the page (or the menu's
  // own Tab rule, which would close it) sees them.
  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      const list = items();
      const panel = list[0]?.closest('[data-menu-panel]');
      if (!panel || !panel.contains(event.target as Node)) return;
      const at = list.indexOf(document.activeElement as HTMLElement);
      let next: number | null = null;
      if (event.key === 'Home') next = 0;
      else if (event.key === 'End') next = list.length - 1;
      else if (event.key === 'Tab' || event.key === 'ArrowDown' || event.key === 'ArrowUp') next = at === 0 ? 1 : 0;
      if (next === null) return;
      event.preventDefault();
      event.stopPropagation();
      list[Math.min(next, list.length - 1)]?.focus();
    };
    window.addEventListener('keydown', onKey, true);
    return () => window.removeEventListener('keydown', onKey, true);
  }, []);

  const page: MenuPage = {
    id: 'project-actions',
    title: handleFileName(handle),
    sections: [
      {
        id: 'actions',
        items: [
          {
            id: 'project-duplicate',
            label: running ? t('welcome.duplicating') : t('welcome.duplicate'),
            icon: <FilesIcon size={16} aria-hidden="true" />,
            disabled: running,
            // The outcome decides: a failed duplicate leaves the menu open.
            keepOpen: true,
            onSelect: onDuplicate,
          },
          {
            id: 'project-rename',
            label: t('welcome.rename'),
            icon: <PenLineIcon size={16} aria-hidden="true" />,
            disabled: running,
            keepOpen: true,
            onSelect: onRename,
          },
        ],
      },
    ],
  };

  // The menu says it is busy while an operation runs.
  useEffect(() => {
    const panel = items()[0]?.closest('[data-menu-panel]');
    if (!panel) return;
    panel.setAttribute('data-project-actions', '');
    if (running) panel.setAttribute('aria-busy', 'true');
    else panel.removeAttribute('aria-busy');
  });

  return (
      <Menu
        page={page}
        anchor={anchor}
        placement="bottom-start"
        offset={OFFSET_PX}
        presentation="popover"
        returnFocus={anchor.kind === 'element' ? anchor.element : null}
        onClose={() => onClose()}
      />
  );
}
