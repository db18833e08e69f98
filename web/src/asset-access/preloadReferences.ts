// The local media references of a document, for preparing them before their cards are shown.
import { mediaKindOf } from '../card-content/mediaKinds';
import { rawMediaReferences } from '../card-content/mediaReferences';

/** What preloading reads of a board: its name and the text of its cards. */
export interface PreloadBoard {
  name: string;
  columns: ReadonlyArray<{ items: ReadonlyArray<{ text: string }> }>;
}

export interface PreloadReference {
  boardName: string;
  reference: string;
}

// Play-mode scene lines name their files in quotes of any of the usual kinds.
const QUOTED = /["“”„«»]([^"“”„«»\n]+)["“”„«»]/g;
const SCENE_MARKER = '::#vn/';

function quotedMediaNames(text: string): string[] {
  if (!text.includes(SCENE_MARKER)) return [];
  return [...text.matchAll(QUOTED)].map((m) => m[1]!).filter((name) => mediaKindOf(name.trim()) !== null);
}

function isLocal(reference: string): boolean {
  const r = reference.trim().toLowerCase();
  return r !== '' && !r.startsWith('http://') && !r.startsWith('https://') && !r.startsWith('data:') && !r.includes('://');
}

/** Each board and reference pair once, in the order found; references with `\` written as `/`. */
export function collectPreloadReferences(boards: readonly PreloadBoard[]): PreloadReference[] {
  const seen = new Set<string>();
  const found: PreloadReference[] = [];
  for (const board of boards) {
    for (const column of board.columns) {
      for (const card of column.items) {
        for (const raw of [...rawMediaReferences(card.text), ...quotedMediaNames(card.text)]) {
          if (!isLocal(raw)) continue;
          const reference = raw.trim().replace(/\\/g, '/');
          const key = `${board.name}\u0000${reference}`;
          if (seen.has(key)) continue;
          seen.add(key);
          found.push({ boardName: board.name, reference });
        }
      }
    }
  }
  return found;
}
