// Count statistics settings (`count_stats`) and the count modes that boards and columns reuse.
import { cleanBool, ownValue, pick, type RawRecord } from './values';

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
  if (typeof value !== 'string') return null;
  const word = value.trim().toLowerCase();
  return (COUNT_MODES as readonly string[]).includes(word) ? (word as CountMode) : null;
}

export function parseCountScope(value: unknown): CountScope | null {
  if (typeof value !== 'string') return null;
  const word = value.trim().toLowerCase();
  return (COUNT_SCOPES as readonly string[]).includes(word) ? (word as CountScope) : null;
}

/**
 * The count settings as stored: the camel-case field wins when present (for `includeInstances`
 * only when it is a boolean), else the front-matter key; each bad value falls back on its own.
 */
export function normalizeCountStats(
  raw: unknown,
  fallback: CountStats = DEFAULT_COUNT_STATS,
): CountStats {
  const record = raw !== null && typeof raw === 'object' && !Array.isArray(raw) ? raw : {};
  const camelInstances = ownValue(record, 'includeInstances');
  return {
    cardCountMode: parseCountMode(pick(record, 'cardCountMode', 'card_count_mode')) ?? fallback.cardCountMode,
    cardCountScope: parseCountScope(pick(record, 'cardCountScope', 'card_count_scope')) ?? fallback.cardCountScope,
    boardCountMode: parseCountMode(pick(record, 'boardCountMode', 'board_count_mode')) ?? fallback.boardCountMode,
    documentCountMode: parseCountMode(pick(record, 'documentCountMode', 'document_count_mode')) ?? fallback.documentCountMode,
    includeInstances: cleanBool(
      typeof camelInstances === 'boolean' ? camelInstances : ownValue(record, 'include_instances'),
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
