// The palette itself: a modal list of commands on cmdk, which gives the list its keys and roles;
// filtering and order are ours (cmdk's own filter is off).
import { Command } from 'cmdk';
import { useLayoutEffect, useMemo, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { ModalSurface } from '../ui';
import type { PaletteGroup } from './commandList';
import type { PaletteCommand } from './types';
import './commandPalette.css';

export interface CommandPaletteProps {
  groups: PaletteGroup[];
  query: string;
  onQueryChange: (query: string) => void;
  /** The open sub-menu's title; null on the main list. */
  subMenuTitle: string | null;
  onBack: () => void;
  onRun: (command: PaletteCommand) => void;
  onClose: () => void;
}

export function CommandPalette(props: CommandPaletteProps) {
  const { t } = useTranslation();
  const { groups, subMenuTitle } = props;
  const first = useMemo(() => groups.flatMap((g) => g.entries).find((e) => e.available)?.value ?? '', [groups]);
  const [selected, setSelected] = useState(first);
  // A new list starts on its first runnable entry.
  useLayoutEffect(() => setSelected(first), [first, props.query, subMenuTitle]);

  return (
    <ModalSurface
      onClose={() => (subMenuTitle !== null ? props.onBack() : props.onClose())}
      className="command-palette"
      overlayClassName="command-palette-backdrop"
      closeOnBackdrop
      escapeFromFields
      aria-label={t('commandPalette.title')}
    >
      <Command shouldFilter={false} loop value={selected} onValueChange={setSelected} label={t('commandPalette.title')} data-command-palette="">
        {subMenuTitle !== null ? (
          <div className="command-palette-submenu">
            <button type="button" className="command-palette-back" aria-label={t('commandPalette.back')} onClick={props.onBack}>
              ←
            </button>
            <span className="command-palette-submenu-title">{subMenuTitle}</span>
          </div>
        ) : null}
        <Command.Input
          className="command-palette-input"
          value={props.query}
          onValueChange={props.onQueryChange}
          placeholder={t('commandPalette.placeholder')}
          data-initial-focus=""
        />
        <Command.List className="command-palette-list">
          <Command.Empty className="command-palette-empty">{t('commandPalette.empty')}</Command.Empty>
          {groups.map((group) => (
            <Command.Group key={group.id} heading={group.label || undefined} className="command-palette-group">
              {group.entries.map((entry) => (
                <Command.Item
                  key={entry.value}
                  value={entry.value}
                  disabled={!entry.available}
                  onSelect={() => props.onRun(entry.command)}
                  className="command-palette-item"
                  data-command-id={entry.command.id}
                >
                  <span className="command-palette-item-text">
                    <span className="command-palette-item-title">
                      {entry.parentTitle ? <span className="command-palette-item-parent">{entry.parentTitle} › </span> : null}
                      {entry.command.title}
                    </span>
                    {entry.command.description ? <span className="command-palette-item-description">{entry.command.description}</span> : null}
                  </span>
                  {entry.command.keys && entry.command.keys.length > 0 ? (
                    <span className="command-palette-item-keys">
                      {entry.command.keys.map((k) => (
                        <kbd key={k}>{k}</kbd>
                      ))}
                    </span>
                  ) : null}
                </Command.Item>
              ))}
            </Command.Group>
          ))}
        </Command.List>
        <div className="command-palette-footer" aria-hidden="true">
          <span>
            <kbd>↵</kbd> {t('commandPalette.footer.run')}
          </span>
          <span>
            <kbd>↑↓</kbd> {t('commandPalette.footer.navigate')}
          </span>
          <span>
            <kbd>Esc</kbd> {t('commandPalette.footer.close')}
          </span>
        </div>
      </Command>
    </ModalSurface>
  );
}
