// The process-wide registry of contributed commands: mounted components add the commands they
// own while they are visible, and open palettes rebuild their list when the registry changes.
import { useEffect, useRef } from 'react';
import type { CommandContext, CommandProvider, PaletteCommand } from './types';

const providers = new Map<string, CommandProvider>();
const listeners = new Set<() => void>();
let version = 0;

function changed(): void {
  version += 1;
  for (const listener of [...listeners]) listener();
}

export function contributionVersion(): number {
  return version;
}

export function subscribeContributions(listener: () => void): () => void {
  listeners.add(listener);
  return () => listeners.delete(listener);
}

/** Registers the provider under its name (replacing an earlier one); answers its removal. */
export function registerCommandContribution(name: string, provider: CommandProvider): () => void {
  providers.set(name, provider);
  changed();
  return () => {
    if (providers.get(name) !== provider) return;
    providers.delete(name);
    changed();
  };
}

/** The names registered now, in registration order. */
export function contributionNames(): string[] {
  return [...providers.keys()];
}

/** Registers while mounted and enabled; the latest provider is always the one called. */
export function useCommandContribution(name: string, provider: CommandProvider, enabled = true): void {
  const latest = useRef(provider);
  latest.current = provider;
  useEffect(() => {
    if (!enabled) return;
    return registerCommandContribution(name, (ctx) => latest.current(ctx));
  }, [name, enabled]);
}

export function collectContributedCommands(ctx: CommandContext): PaletteCommand[] {
  const out: PaletteCommand[] = [];
  for (const [name, provider] of providers) {
    try {
      out.push(...provider(ctx));
    } catch (error) {
      console.error(`Command contribution "${name}" failed`, error);
    }
  }
  return out;
}

/** A contributed command takes the place of the built-in one with its id; the rest follow. */
export function mergeCommands(builtIns: readonly PaletteCommand[], contributed: readonly PaletteCommand[]): PaletteCommand[] {
  const byId = new Map(contributed.map((c) => [c.id, c]));
  const merged = builtIns.map((c) => byId.get(c.id) ?? c);
  const builtInIds = new Set(builtIns.map((c) => c.id));
  const seen = new Set<string>();
  for (const c of contributed) {
    if (builtInIds.has(c.id) || seen.has(c.id)) continue;
    seen.add(c.id);
    merged.push(c);
  }
  return merged;
}
