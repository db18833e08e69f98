// The provider kinds the connection editor offers, in the order of its groups.
import type { ProviderKind } from '../../bridge';

export type Support = 'tested' | 'compatible';

export interface ProviderInfo {
  kind: ProviderKind;
  local: boolean;
  support: Support;
  /** The address a new connection of this kind starts with; "" when there is none. */
  defaultBaseUrl: string;
}

export const PROVIDERS: readonly ProviderInfo[] = [
  { kind: 'ollama', local: true, support: 'tested', defaultBaseUrl: 'http://127.0.0.1:11434' },
  { kind: 'lmstudio', local: true, support: 'tested', defaultBaseUrl: 'http://127.0.0.1:1234/v1' },
  { kind: 'openai_compatible_local', local: true, support: 'compatible', defaultBaseUrl: '' },
  { kind: 'openrouter', local: false, support: 'tested', defaultBaseUrl: __TESSMARCH_OPENROUTER_URL__ },
  { kind: 'anthropic', local: false, support: 'tested', defaultBaseUrl: __TESSMARCH_ANTHROPIC_URL__ },
  { kind: 'openai_compatible_cloud', local: false, support: 'compatible', defaultBaseUrl: '' },
];

export function isProviderKind(value: unknown): value is ProviderKind {
  return typeof value === 'string' && PROVIDERS.some((p) => p.kind === value);
}

export function providerInfo(kind: string): ProviderInfo {
  const found = PROVIDERS.find((p) => p.kind === kind);
  if (!found) throw new Error(`Unknown AI provider kind: ${kind}`);
  return found;
}

export const isLocalKind = (kind: string): boolean => providerInfo(kind).local;

export const providerNameKey = (kind: ProviderKind): string => `settings.ai.providers.${kind}`;
