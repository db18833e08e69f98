// The count options of a window's document state, the same object while nothing in them changes.
import { useMemo } from 'react';
import type { Board, DocumentSettings } from '../document';
import type { DocumentHandle } from '../bridge';
import { handlePath } from '../document-handle';
import type { FilterMode } from '../filter';
import type { CountOptions } from './countCard';

interface Countable {
  boards: readonly Board[];
  settings: Pick<DocumentSettings, 'cardSyntax' | 'countStats' | 'storyCues'>;
  documentHandle: DocumentHandle | null;
  filter: string;
  filterMode: FilterMode;
}

export function countOptionsOf(state: Countable, filtered = true): CountOptions {
  return {
    filter: filtered ? state.filter : '',
    filterMode: state.filterMode,
    cardSyntax: state.settings.cardSyntax,
    includeInstances: state.settings.countStats.includeInstances,
    boards: state.boards,
    documentPath: handlePath(state.documentHandle),
    storyCues: state.settings.storyCues,
  };
}

export function useCountOptions(state: Countable): CountOptions {
  const { boards, filter, filterMode, documentHandle } = state;
  const { cardSyntax, storyCues } = state.settings;
  const includeInstances = state.settings.countStats.includeInstances;
  return useMemo(
    () => ({ filter, filterMode, cardSyntax, includeInstances, boards, documentPath: handlePath(documentHandle), storyCues }),
    [boards, filter, filterMode, cardSyntax, includeInstances, documentHandle, storyCues],
  );
}
