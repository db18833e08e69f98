// The map's context menus drawn from its palette commands: each section names the commands it
// offers (an id ending in "." takes every command under it, in the palette's order), and an entry
// is enabled exactly when the palette would run it. Nothing here decides availability itself.
import type { CommandContext, PaletteCommand } from '../../command-palette';
import type { ContextMenuSection } from '../../ui';

export const CARD_MENU_SECTIONS_KEY = 'tessmarch.storyMap.cardMenu.sections';
export const CARD_MENU_DEFAULT_OPEN = ['card', 'create'] as const;

export interface MenuSectionPlan {
  id: string;
  commands: readonly string[];
}

export const NODE_MENU: readonly MenuSectionPlan[] = [
  { id: 'card', commands: ['storyMap.edit', 'storyMap.inspect', 'storyMap.collapse', 'storyMap.headerMode.', 'storyMap.playFromCard', 'storyMap.selectPath'] },
  { id: 'clipboard', commands: ['storyMap.cut', 'storyMap.copy', 'storyMap.paste', 'storyMap.duplicate.'] },
  { id: 'arrange', commands: ['storyMap.group', 'storyMap.fitContent', 'storyMap.fitAreas'] },
  { id: 'story', commands: ['storyMap.cardType.', 'storyMap.storyStart', 'storyMap.connectSequence', 'storyMap.rejoin'] },
  { id: 'create', commands: ['storyMap.addCard', 'storyMap.addGroup', 'storyMap.addScene', 'storyMap.pattern'] },
  { id: 'ai', commands: ['storyMap.ai.'] },
  { id: 'export', commands: ['storyMap.copyText', 'storyMap.copyPlainText', 'storyMap.exportSelection', 'storyMap.exportPath'] },
  // The destructive entry stands last.
  { id: 'remove', commands: ['storyMap.delete'] },
];

export const CANVAS_MENU: readonly MenuSectionPlan[] = [
  { id: 'create', commands: ['storyMap.addCard', 'storyMap.addGroup', 'storyMap.addScene', 'storyMap.pattern'] },
  { id: 'clipboard', commands: ['storyMap.paste'] },
  { id: 'areas', commands: ['storyMap.fitAreas', 'storyMap.fitContent'] },
];

const DESTRUCTIVE = new Set(['storyMap.delete', 'storyMap.cut']);

function available(command: PaletteCommand, ctx: CommandContext): boolean {
  try {
    return (!command.views || command.views.includes(ctx.view)) && command.isAvailable(ctx);
  } catch {
    return false;
  }
}

export interface MenuBuildInputs {
  commands: readonly PaletteCommand[];
  /** A fresh context for the moment of the choice. */
  context(): CommandContext;
  sectionTitle(id: string): string;
  /** Commands run differently from this menu (at the pointer), keeping the palette's availability. */
  overrides?: Partial<Record<string, () => void>>;
  /** Short menus show every section unfolded. */
  foldable?: boolean;
}

/** The sections of `plan` that hold at least one command, each entry carrying the palette's availability. */
export function commandSections(plan: readonly MenuSectionPlan[], inputs: MenuBuildInputs): ContextMenuSection[] {
  const ctx = inputs.context();
  const byId = new Map(inputs.commands.map((c) => [c.id, c]));
  const sections: ContextMenuSection[] = [];
  for (const section of plan) {
    const picked: PaletteCommand[] = [];
    for (const name of section.commands) {
      if (name.endsWith('.')) picked.push(...inputs.commands.filter((c) => c.id.startsWith(name) && !picked.includes(c)));
      else if (byId.has(name)) picked.push(byId.get(name)!);
    }
    if (picked.length === 0) continue;
    sections.push({
      id: section.id,
      title: inputs.sectionTitle(section.id),
      foldable: inputs.foldable ?? true,
      entries: picked.map((command) => ({
        id: command.id,
        label: command.title,
        disabled: !available(command, ctx),
        destructive: DESTRUCTIVE.has(command.id),
        onSelect: () => {
          // The menu may have stood open while the map changed: ask again before running.
          const now = inputs.context();
          if (!available(command, now)) return;
          const override = inputs.overrides?.[command.id];
          if (override) override();
          else command.run(now);
        },
      })),
    });
  }
  return sections;
}
