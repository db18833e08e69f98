// What the count inspector window is sent: the document's counts under the current filter, an
// overview of what was counted, the count settings it edits, and how to draw itself. Changes it
// sends back touch only the count settings.
import type { CountStats, DocumentSettings } from '../document';
import { normalizeCountStats } from '../document/countStats';
import { handlePath } from '../document-handle';
import type { DocumentWindowState } from '../document-state';
import type { FilterMode } from '../filter';
import { countDocument } from './aggregate';
import { filterVisibleItems } from './visibleItems';

export interface CountInspectorPayload {
  documentName: string;
  theme: 'light' | 'dark';
  textScale: number;
  settings: CountStats;
  documentStats: { words: number; chars: number };
  overview: { boards: number; columns: number; countedCards: number; averageWordsPerCard: number };
}

type Counted = Pick<DocumentWindowState, 'boards' | 'filter' | 'documentHandle'> & { filterMode: FilterMode;
  settings: Pick<DocumentSettings, 'countStats' | 'textScale' | 'cardSyntax'> & Partial<Pick<DocumentSettings, 'storyCues'>>;
};

function documentName(state: Counted): string {
  const path = handlePath(state.documentHandle);
  return path.split(/[\\/]/).pop() ?? '';
}

export function buildCountInspectorPayload(state: Counted, theme: 'light' | 'dark'): CountInspectorPayload {
  const path = handlePath(state.documentHandle);
  const documentStats = countDocument(state.boards, {
    filter: state.filter,
    filterMode: state.filterMode,
    cardSyntax: state.settings.cardSyntax,
    includeInstances: state.settings.countStats.includeInstances,
    documentPath: path,
    storyCues: state.settings.storyCues ?? null,
  });
  let cards = 0;
  let columns = 0;
  for (const board of state.boards) {
    columns += board.columns.length;
    for (const column of board.columns) cards += filterVisibleItems(column, state.filter, state.filterMode).length;
  }
  return {
    documentName: documentName(state),
    theme,
    textScale: state.settings.textScale,
    settings: { ...state.settings.countStats },
    documentStats: { words: documentStats.words, chars: documentStats.chars },
    overview: {
      boards: state.boards.length,
      columns,
      countedCards: cards,
      averageWordsPerCard: cards === 0 ? 0 : documentStats.words / cards,
    },
  };
}

/** The count settings after a change the inspector sent: unknown fields and bad values are dropped. */
export function mergeInspectorUpdate(current: CountStats, update: unknown): CountStats {
  if (typeof update !== 'object' || update === null || Array.isArray(update)) return current;
  const known: Record<string, unknown> = {};
  for (const key of ['cardCountMode', 'cardCountScope', 'boardCountMode', 'documentCountMode', 'includeInstances'] as const) {
    if (Object.prototype.hasOwnProperty.call(update, key)) known[key] = (update as Record<string, unknown>)[key];
  }
  return normalizeCountStats(known, current);
}
