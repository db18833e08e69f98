// The recently run commands, most recent first, kept on this device.
export const RECENT_COMMANDS_KEY = 'tessmarch.commandPalette.recent';
export const RECENT_LIMIT = 8;

export function readRecentCommands(storage: Storage | undefined = globalThis.localStorage): string[] {
  try {
    const parsed: unknown = JSON.parse(storage?.getItem(RECENT_COMMANDS_KEY) ?? 'null');
    if (!Array.isArray(parsed) || !parsed.every((id) => typeof id === 'string')) return [];
    return parsed.slice(0, RECENT_LIMIT);
  } catch {
    return [];
  }
}

export function rememberRecentCommand(id: string, storage: Storage | undefined = globalThis.localStorage): string[] {
  const next = [id, ...readRecentCommands(storage).filter((r) => r !== id)].slice(0, RECENT_LIMIT);
  try {
    storage?.setItem(RECENT_COMMANDS_KEY, JSON.stringify(next));
  } catch {
    // The list then lasts for this window only.
  }
  return next;
}
