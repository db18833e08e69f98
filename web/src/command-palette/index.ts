// Every action of the workspace as a named command, and the palette that finds and runs them.
export * from './types';
export {
  registerCommandContribution,
  useCommandContribution,
  collectContributedCommands,
  mergeCommands,
  contributionNames,
} from './contributions';
export { rankEntries, scoreEntry, scoreWord, searchRecord, normalizeText, queryWords, type RankEntry } from './ranking';
export { readRecentCommands, rememberRecentCommand, RECENT_COMMANDS_KEY } from './recent';
export { builtInCommands, builtInCommandIds, NOT_ON_SCREEN_KEY, RETURN_HOME_REQUEST, type BuiltInCommandId } from './builtins';
export { paletteGroups, listEntries } from './commandList';
export { CommandPaletteHost, openCommandPalette, OPEN_COMMAND_PALETTE_EVENT } from './CommandPaletteHost';
export { reportStoryMapShown, currentCommandView } from './mainView';
export { makeCommandContext, type CommandContextHooks } from './commandContext';
