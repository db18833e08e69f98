// Assembling what the palette lists: the base commands for the window's situation, merged with
// the contributions, filtered by view, the sub-menu or the search, each with its availability now.
import { subMenuBackCommand } from './builtins';
import { mergeCommands } from './contributions';
import { rankEntries, type RankEntry } from './ranking';
import { SECTION_ORDER, type CommandContext, type CommandSection, type PaletteCommand } from './types';

export interface ListInputs {
  builtIns: readonly PaletteCommand[];
  contributed: readonly PaletteCommand[];
  hasDocument: boolean;
  /** The composition window's Zen mode lists only its own commands. */
  zen?: boolean;
  /** The id of the open sub-menu's command. */
  subMenu: string | null;
  query: string;
  ctx: CommandContext;
  sectionLabel: (section: CommandSection) => string;
}

function inView(command: PaletteCommand, ctx: CommandContext): boolean {
  return !command.views || command.views.includes(ctx.view);
}

export function baseCommands(inputs: Pick<ListInputs, 'builtIns' | 'contributed' | 'hasDocument' | 'zen' | 'ctx'>): PaletteCommand[] {
  const builtIns = inputs.hasDocument ? inputs.builtIns : inputs.builtIns.filter((c) => c.availableOnStartScreen);
  let merged = mergeCommands(builtIns, inputs.contributed);
  if (inputs.zen) merged = merged.filter((c) => c.id.startsWith('zen.'));
  if (!inputs.hasDocument) merged = merged.filter((c) => c.availableOnStartScreen);
  return merged.filter((c) => inView(c, inputs.ctx));
}

function safeAvailable(command: PaletteCommand, ctx: CommandContext): boolean {
  try {
    return command.isAvailable(ctx);
  } catch {
    return false;
  }
}

function safeSubCommands(command: PaletteCommand, ctx: CommandContext): PaletteCommand[] {
  try {
    return command.subCommands?.(ctx) ?? [];
  } catch {
    return [];
  }
}

/** The entries to rank, in list order. */
export function listEntries(inputs: ListInputs): RankEntry[] {
  const { ctx } = inputs;
  const base = baseCommands(inputs);
  const entry = (command: PaletteCommand, extra: Partial<RankEntry> = {}): RankEntry => ({
    command,
    available: safeAvailable(command, ctx),
    sectionLabel: inputs.sectionLabel(command.section),
    ...extra,
  });
  if (inputs.subMenu !== null) {
    const parent = base.find((c) => c.id === inputs.subMenu);
    const subs = parent ? safeSubCommands(parent, ctx).filter((c) => inView(c, ctx)) : [];
    return [...subs, subMenuBackCommand(ctx.t)].map((c) => entry(c));
  }
  const entries = base.map((c) => entry(c));
  if (inputs.query.trim() === '') return entries;
  const seen = new Set(base.map((c) => c.id));
  for (const parent of base) {
    if (!parent.subCommands) continue;
    for (const child of safeSubCommands(parent, ctx)) {
      if (seen.has(child.id) || !inView(child, ctx)) continue;
      seen.add(child.id);
      entries.push(entry(child, { parentTitle: parent.subMenuTitle ?? parent.title, fromSubMenu: true }));
    }
  }
  return entries;
}

export function sectionOrder(view: CommandContext['view']): CommandSection[] {
  if (view !== 'storyMap') return [...SECTION_ORDER];
  const map: CommandSection[] = ['storyMap', 'storyMapSelection'];
  return [...map, ...SECTION_ORDER.filter((s) => !map.includes(s))];
}

export interface PaletteGroup {
  id: string;
  label: string;
  entries: Array<RankEntry & { value: string }>;
}

/**
 * The groups the palette shows: with a query one ranked list; without one (outside a sub-menu)
 * the available recent commands under "Recent", then the sections in order.
 */
export function paletteGroups(inputs: ListInputs, recent: readonly string[], recentLabel: string): PaletteGroup[] {
  const entries = listEntries(inputs);
  const query = inputs.query.trim();
  if (query !== '') {
    const ranked = rankEntries(entries, query, { view: inputs.ctx.view, recent });
    return ranked.length === 0 ? [] : [{ id: 'results', label: '', entries: ranked.map((e) => ({ ...e, value: e.command.id })) }];
  }
  if (inputs.subMenu !== null) return [{ id: 'subMenu', label: '', entries: entries.map((e) => ({ ...e, value: e.command.id })) }];
  const groups: PaletteGroup[] = [];
  const byId = new Map(entries.map((e) => [e.command.id, e]));
  const recentEntries = recent.map((id) => byId.get(id)).filter((e): e is RankEntry => !!e && e.available);
  if (recentEntries.length > 0) groups.push({ id: 'recent', label: recentLabel, entries: recentEntries.map((e) => ({ ...e, value: `recent:${e.command.id}` })) });
  for (const section of sectionOrder(inputs.ctx.view)) {
    const inSection = entries.filter((e) => e.command.section === section);
    if (inSection.length > 0) groups.push({ id: section, label: inputs.sectionLabel(section), entries: inSection.map((e) => ({ ...e, value: e.command.id })) });
  }
  return groups;
}
