// The palette entries of the prompt library while its settings section is shown.
import type { PaletteCommand, Translate } from '../../command-palette/types';
import { AI_OUTPUT_MODES, type AiOperation, type AiOutputMode } from '../../document/aiSettings';
import { starterLabelKey, type AiStarter } from './starters';

export interface LibraryActions {
  prompts: readonly AiOperation[];
  starters: readonly AiStarter[];
  add(starter: AiStarter | null): void;
  showCategory(mode: AiOutputMode): void;
  edit(id: string): void;
  remove(id: string): void;
}

export function libraryCommands(t: Translate, lib: LibraryActions): PaletteCommand[] {
  const modeLabel = (m: AiOutputMode) => t(`ai.modes.${m}.switch`);
  const command = (id: string, title: string, run: PaletteCommand['run'], extra: Partial<PaletteCommand> = {}): PaletteCommand => ({
    id,
    title,
    section: 'settings',
    keywords: ['ai', 'prompt'],
    isAvailable: () => true,
    run,
    ...extra,
  });
  const named = (p: AiOperation) => p.label.trim() || t('settings.ai.newOperationLabel');
  return [
    command('ai.prompts.add', t('commandPalette.aiPrompts.add'), () => lib.add(null)),
    command('ai.prompts.category', t('commandPalette.aiPrompts.category'), (ctx) => ctx.openSubMenu('ai.prompts.category'), {
      subCommands: () => AI_OUTPUT_MODES.map((m) => command(`ai.prompts.category.${m}`, modeLabel(m), () => lib.showCategory(m))),
    }),
    command('ai.prompts.customize', t('commandPalette.aiPrompts.customize'), (ctx) => ctx.openSubMenu('ai.prompts.customize'), {
      subCommands: () =>
        lib.starters.map((s) =>
          command(`ai.prompts.customize.${s.id}`, t('commandPalette.aiPrompts.copy', { name: t(starterLabelKey(s)), category: modeLabel(s.outputMode) }), () => lib.add(s)),
        ),
    }),
    ...lib.prompts.map((p) => command(`ai.prompts.edit.${p.id}`, t('commandPalette.aiPrompts.edit', { name: named(p) }), () => lib.edit(p.id))),
    ...lib.prompts.map((p) => command(`ai.prompts.remove.${p.id}`, t('commandPalette.aiPrompts.remove', { name: named(p) }), () => lib.remove(p.id))),
  ];
}
