// The composition's own palette commands.
import { useCommandContribution } from '../command-palette/contributions';
import type { PaletteCommand } from '../command-palette/types';
import { COMPOSITION_MENUS, type CompositionMenu, type ZenNavigation } from './compositionMenus';
import type { CompositionSettings, useCompositionSettings } from './useCompositionSettings';

type T = (key: string, values?: Record<string, unknown>) => string;

export interface ZenCommandInputs {
  settings: CompositionSettings;
  prefs: ReturnType<typeof useCompositionSettings>;
  zen: ZenNavigation | null;
  openMenu: (menu: CompositionMenu) => void;
  reveal: () => void;
  onExit: () => void;
  onToggleTheme?: () => void;
  onSaveWorkspace?: () => void;
  t: T;
}

const ZEN_ONLY: ReadonlySet<CompositionMenu> = new Set(['navigation', 'jump', 'choose']);

function command(id: string, title: string, run: () => void, extra: Partial<PaletteCommand> = {}): PaletteCommand {
  return { id, title, section: 'view', isAvailable: () => true, run: () => run(), ...extra };
}

export function zenCommands(inputs: ZenCommandInputs): PaletteCommand[] {
  const { t, settings: s, prefs, zen } = inputs;
  const list: PaletteCommand[] = [
    command('zen.controls', t('commandPalette.commands.zenControls'), inputs.reveal),
    ...COMPOSITION_MENUS.filter((m) => zen || !ZEN_ONLY.has(m)).map((m) => command(`zen.${m}`, t(`commandPalette.commands.zenMenus.${m}`), () => inputs.openMenu(m))),
    command('zen.keepControls', t('composition.controls.keepVisible'), () => prefs.setKeepVisible(!s.keepVisible)),
    command('zen.typewriter', t('composition.controls.typewriter'), () => prefs.setTypewriter(!s.typewriter)),
    command('zen.preset.standard', `${t('composition.controls.appearance')}: ${t('composition.controls.presets.standard')}`, () => prefs.choosePreset('standard')),
    command('zen.preset.page', `${t('composition.controls.appearance')}: ${t('composition.controls.presets.page')}`, () => prefs.choosePreset('page')),
    command('zen.preset.reset', t('composition.controls.resetPreset'), prefs.resetPreset),
  ];
  if (zen) list.splice(1, 0, command('zen.search', t('commandPalette.commands.zenSearch'), () => inputs.openMenu('jump')));
  if (inputs.onToggleTheme) list.push(command('zen.theme', t('composition.controls.theme'), inputs.onToggleTheme));
  if (inputs.onSaveWorkspace) list.push(command('zen.saveWorkspace', t('composition.controls.saveWorkspace'), inputs.onSaveWorkspace, { section: 'document' }));
  list.push(command('zen.close', t('composition.controls.exit'), inputs.onExit));
  return list;
}

export function useZenCommands(inputs: ZenCommandInputs): void {
  useCommandContribution('zen.controls', () => zenCommands(inputs).filter((c) => !['zen.search', 'zen.navigation', 'zen.jump', 'zen.choose'].includes(c.id)));
  useCommandContribution('zen.workspace', () => zenCommands(inputs).filter((c) => ['zen.search', 'zen.navigation', 'zen.jump', 'zen.choose'].includes(c.id)), inputs.zen !== null);
}
