// What the clean-up of unused media is told is in use: every path the cards name, now and in the
// undo and redo history, and texts a file name may hide in (the document itself, cards that only
// the history holds, and the card clipboard, whose cards may be pasted back at any time).
import { collectMediaReferences } from '../card-content/mediaReferences';
import type { Board } from '../document';
import type { DocumentWindowState } from '../document-state';
import { documentText } from '../document-state/keptFrontMatter';
import { CARD_CLIPBOARD_KEY } from '../workspace-commands/cardClipboard';

export interface AssetReferenceInputs {
  referencedPaths: string[];
  referenceTexts: string[];
}

type ReferenceState = Pick<
  DocumentWindowState,
  'boards' | 'undoStack' | 'redoStack' | 'settings' | 'fileOpen' | 'keptFrontMatter'
>;

// Boards of the same name across the snapshots, with all their columns: a board's references
// resolve by its name.
function groupedByName(snapshots: readonly Board[][]): Array<Pick<Board, 'name' | 'columns'>> {
  const groups = new Map<string, Board['columns']>();
  for (const boards of snapshots) {
    for (const board of boards) {
      const columns = groups.get(board.name);
      if (columns) columns.push(...board.columns);
      else groups.set(board.name, [...board.columns]);
    }
  }
  return [...groups].map(([name, columns]) => ({ name, columns }));
}

function historyOnlyText(state: ReferenceState): string {
  const current = new Set<string>();
  for (const board of state.boards) for (const column of board.columns) for (const card of column.items) current.add(card.id);
  const lines: string[] = [];
  const seen = new Set<string>();
  for (const boards of [...state.undoStack, ...state.redoStack]) {
    for (const board of boards) {
      for (const column of board.columns) {
        for (const card of column.items) {
          // Every version the history holds: any of them may come back.
          const version = [card.text, ...card.tags];
          const key = JSON.stringify(version);
          if (current.has(card.id) || seen.has(key)) continue;
          seen.add(key);
          lines.push(...version);
        }
      }
    }
  }
  return lines.join('\n');
}

function storedClipboardText(storage: Storage | null): string | null {
  let raw: string | null = null;
  try {
    raw = storage?.getItem(CARD_CLIPBOARD_KEY) ?? null;
  } catch {
    return null;
  }
  if (!raw) return null;
  try {
    const value: unknown = JSON.parse(raw);
    const record = value as { cards?: unknown; text?: unknown };
    const entries: unknown[] = Array.isArray(record?.cards) ? record.cards : typeof record?.text === 'string' ? [record] : [];
    const lines: string[] = [];
    for (const entry of entries) {
      const card = entry as { text?: unknown; tags?: unknown };
      if (typeof card?.text === 'string') lines.push(card.text);
      if (Array.isArray(card?.tags)) lines.push(...card.tags.filter((t): t is string => typeof t === 'string'));
    }
    return lines.join('\n');
  } catch {
    // Unreadable as cards: the raw text still names whatever files it names.
    return raw;
  }
}

function defaultStorage(): Storage | null {
  try {
    return typeof localStorage === 'undefined' ? null : localStorage;
  } catch {
    return null;
  }
}

export function buildAssetReferenceInputs(
  documentPath: string,
  state: ReferenceState,
  storage: Storage | null = defaultStorage(),
): AssetReferenceInputs {
  const boards = groupedByName([state.boards, ...state.undoStack, ...state.redoStack]);
  const referenceTexts = [documentText(state as DocumentWindowState), historyOnlyText(state)];
  const clipboard = storedClipboardText(storage);
  if (clipboard) referenceTexts.push(clipboard);
  return { referencedPaths: collectMediaReferences(boards, documentPath), referenceTexts };
}
