// The palette's ways into the settings: the dialog itself, each category, and the heading outline.
import type { CommandProvider, PaletteCommand } from '../command-palette/types';
import { shortcutLabel } from '../shortcuts';
import { CATEGORIES, type CategoryKey } from './categories';

export function settingsCommands(open: (section?: CategoryKey) => void): CommandProvider {
  return (ctx) => {
    const hasFile = ctx.state.documentHandle !== null;
    const title = (key: CategoryKey) => ctx.t(`settings.categories.${key}.title`);
    const keys = [shortcutLabel(ctx.t, 'openSettings')].filter((k) => k !== '');
    const out: PaletteCommand[] = [
      {
        id: 'openSettings',
        title: ctx.t('settings.palette.open'),
        description: ctx.t('settings.palette.openDescription'),
        section: 'global',
        keys,
        keywords: ['preferences', 'options'],
        isAvailable: () => true,
        run: () => open(),
      },
      {
        id: 'headingOutline.configure',
        title: ctx.t('settings.palette.headingOutline'),
        section: 'settings',
        keywords: ['heading', 'outline'],
        isAvailable: () => true,
        run: () => open('boardTheme'),
      },
    ];
    for (const category of CATEGORIES) {
      if (category.needsFile && !hasFile) continue;
      out.push({
        id: `settings.${category.key}`,
        title: ctx.t('settings.palette.category', { category: title(category.key) }),
        description: ctx.t(`settings.categories.${category.key}.description`),
        section: 'settings',
        isAvailable: () => true,
        run: () => open(category.key),
      });
    }
    return out;
  };
}
