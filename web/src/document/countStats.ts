// Count statistics settings (`count_stats`) and the count modes that boards and columns reuse.
import { cleanBool, pick, type RawRecord } from './values';

export const COUNT_MODES = ['off', 'words', 'chars', 'both'] as const;
export const COUNT_SCOPES = ['column', 'cards', 'both'] as const;

export type CountMode = (typeof COUNT_MODES)[number];
export type CountScope = (typeof COUNT_SCOPES)[number];

export interface CountStats {
  cardCountMode: CountMode;
  cardCountScope: CountScope;
  boardCountMode: CountMode;
  documentCountMode: CountMode;
  includeInstances: boolean;
}

export const DEFAULT_COUNT_STATS: Readonly<CountStats> = Object.freeze({
  cardCountMode: 'off',
  cardCountScope: 'both',
  boardCountMode: 'off',
  documentCountMode: 'both',
  includeInstances: false,
});

/** A count mode, where a plain true means both counts and false means none; null when invalid. */
export function parseCountMode(value: unknown): CountMode | null {
  if (value === true) return 'both';
  if (value === false) return 'off';
  return typeof value === 'string' && (COUNT_MODES as readonly string[]).includes(value)
    ? (value as CountMode)
    : null;
}

export function parseCountScope(value: unknown): CountScope | null {
  return typeof value === 'string' && (COUNT_SCOPES as readonly string[]).includes(value)
    ? (value as CountScope)
    : null;
}

export function normalizeCountStats(
  raw: unknown,
  fallback: CountStats = DEFAULT_COUNT_STATS,
): CountStats {
  return {
    cardCountMode: parseCountMode(pick(raw, 'card_count_mode', 'cardCountMode')) ?? fallback.cardCountMode,
    cardCountScope:
      parseCountScope(pick(raw, 'card_count_scope', 'cardCountScope')) ?? fallback.cardCountScope,
    boardCountMode:
      parseCountMode(pick(raw, 'board_count_mode', 'boardCountMode')) ?? fallback.boardCountMode,
    documentCountMode:
      parseCountMode(pick(raw, 'document_count_mode', 'documentCountMode')) ??
      fallback.documentCountMode,
    includeInstances: cleanBool(
      pick(raw, 'include_instances', 'includeInstances'),
      fallback.includeInstances,
    ),
  };
}

/** All five keys, or null when every one holds its default. */
export function countStatsToYaml(stats: CountStats): RawRecord | null {
  const d = DEFAULT_COUNT_STATS;
  const same =
    stats.cardCountMode === d.cardCountMode &&
    stats.cardCountScope === d.cardCountScope &&
    stats.boardCountMode === d.boardCountMode &&
    stats.documentCountMode === d.documentCountMode &&
    stats.includeInstances === d.includeInstances;
  if (same) return null;
  return {
    card_count_mode: stats.cardCountMode,
    card_count_scope: stats.cardCountScope,
    board_count_mode: stats.boardCountMode,
    document_count_mode: stats.documentCountMode,
    include_instances: stats.includeInstances,
  };
}
