// The map's display menu: for the cards on the map and for the linear view, their card details,
// images and media, and text display, each with a way back to the document's defaults; and the
// two typography dialogs.
import * as DropdownMenu from '@radix-ui/react-dropdown-menu';
import { useTranslation } from 'react-i18next';
import type { CardViewOptions, ReadViewOptions } from '../../document';
import type { CardDisplayOverrides, StoryMapPreferences } from '../model/preferences';
import { displayBase, displaySections, type DisplaySurface } from './displayMenu';
import type { TypographySurface } from './TypographyDialog';

export interface DisplayMenuProps {
  preferences: StoryMapPreferences | undefined;
  cardViewOptions: CardViewOptions;
  readViewOptions: ReadViewOptions;
  onChange(surface: DisplaySurface, next: CardDisplayOverrides): void;
  onTypography(surface: TypographySurface): void;
}

function SurfaceEntries({ surface, props }: { surface: DisplaySurface; props: DisplayMenuProps }) {
  const { t } = useTranslation();
  const overrides = (surface === 'node' ? props.preferences?.nodeDisplay : props.preferences?.readerDisplay) ?? {};
  const sections = displaySections(overrides, displayBase(surface, props.cardViewOptions, props.readViewOptions));
  return (
    <>
      {sections.map((section) => (
        <DropdownMenu.Group key={section.id} data-display-section={section.id}>
          <DropdownMenu.Label className="tm-toolbar-menu-label">{t(section.title)}</DropdownMenu.Label>
          {section.groups.map((group) =>
            group.choices.map((choice) => (
              <DropdownMenu.CheckboxItem
                key={choice.id}
                className="tm-toolbar-menu-item"
                checked={choice.checked}
                onSelect={(event) => {
                  event.preventDefault();
                  props.onChange(surface, choice.next);
                }}
              >
                <span className="tm-toolbar-menu-check" aria-hidden="true">
                  {choice.checked ? '✓' : ''}
                </span>
                {group.label ? `${t(group.label)}: ${t(choice.label)}` : t(choice.label)}
              </DropdownMenu.CheckboxItem>
            )),
          )}
        </DropdownMenu.Group>
      ))}
      <DropdownMenu.Separator className="tm-toolbar-menu-separator" />
      <DropdownMenu.Item className="tm-toolbar-menu-item" disabled={Object.keys(overrides).length === 0} onSelect={() => props.onChange(surface, {})}>
        {t('storyMap.canvas.followDefaults')}
      </DropdownMenu.Item>
    </>
  );
}

export function DisplayMenu(props: DisplayMenuProps) {
  const { t } = useTranslation();
  const label = t('storyMap.canvas.display');
  return (
    <DropdownMenu.Root modal={false}>
      <DropdownMenu.Trigger asChild>
        <button type="button" className="tm-button tm-toolbar-menu-trigger" aria-label={label} title={label}>
          <span>{label}</span>
        </button>
      </DropdownMenu.Trigger>
      <DropdownMenu.Portal>
        <DropdownMenu.Content className="tm-toolbar-menu" align="start" sideOffset={4}>
          {(['node', 'reader'] as const).map((surface) => (
            <DropdownMenu.Sub key={surface}>
              <DropdownMenu.SubTrigger className="tm-toolbar-menu-item" data-display-surface={surface}>
                {t(surface === 'node' ? 'storyMap.display.nodes' : 'storyMap.display.reader')} ▸
              </DropdownMenu.SubTrigger>
              <DropdownMenu.Portal>
                <DropdownMenu.SubContent className="tm-toolbar-menu story-map-display-menu" sideOffset={2}>
                  <SurfaceEntries surface={surface} props={props} />
                </DropdownMenu.SubContent>
              </DropdownMenu.Portal>
            </DropdownMenu.Sub>
          ))}
          <DropdownMenu.Separator className="tm-toolbar-menu-separator" />
          <DropdownMenu.Item className="tm-toolbar-menu-item" onSelect={() => props.onTypography('node')}>
            {`${t('storyMap.typography.node')}…`}
          </DropdownMenu.Item>
          <DropdownMenu.Item className="tm-toolbar-menu-item" onSelect={() => props.onTypography('reader')}>
            {`${t('storyMap.typography.reader')}…`}
          </DropdownMenu.Item>
        </DropdownMenu.Content>
      </DropdownMenu.Portal>
    </DropdownMenu.Root>
  );
}
