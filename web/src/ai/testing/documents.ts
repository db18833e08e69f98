// Small documents for the AI proposal tests, loaded into a window state as a writer would open them.
import { parseBoardDocument, type Board, type Card } from '../../document';
import { pathHandle } from '../../document-handle';
import { documentWindowReducer } from '../../document-state/reducer';
import { initialDocumentWindowState, type DocumentWindowState } from '../../document-state/state';

export function stateFrom(markdown: string): DocumentWindowState {
  const doc = parseBoardDocument(markdown);
  return documentWindowReducer(initialDocumentWindowState(), {
    type: 'LOAD_FILE',
    handle: pathHandle('/docs/story.md'),
    revision: { hash: 'a', size: 1, mtimeMs: 1 },
    boards: doc.boards,
    settings: doc.settings,
    hasWelcomeScreenSettings: doc.hasWelcomeScreenSettings,
    fileOpen: doc.fileOpen,
  });
}

export function allCards(boards: readonly Board[]): Card[] {
  return boards.flatMap((b) => b.columns.flatMap((c) => c.items));
}

/** The card whose text starts with the given words. */
export function cardStarting(boards: readonly Board[], words: string): Card {
  const card = allCards(boards).find((c) => c.text.startsWith(words));
  if (!card) throw new Error(`no card starts with ${words}`);
  return card;
}

export function counter(prefix = 'new'): () => string {
  let n = 0;
  return () => `${prefix}-${++n}`;
}

/** Three small documents: plain scenes with groups and comments, a story, and two boards. */
export const SCENES = `# Book

## Draft

* Arrival
  Mara reaches the gate at dusk. The guard waves her through.
  She finds the inn.
* The Inn ::group
    * Supper
      Stew and bread, a quiet room.
    * Night ::vn/comment/line/2/"check the date"
      Mara cannot sleep.
      Footsteps in the hall.
* Morning
  Rain on the roofs.

## Ideas

* Loose idea
  A stranger with a map.

## Archive
`;

export const STORY = `# Story

## Scenes

* Start ::#story ::#story/start ::#id/intro
  The train stops.
* Platform ::#story ::#id/platform ::#from/intro
  Fog everywhere.

## Notes

* Reference
  Trains run hourly.

## Archive
`;

export const TWO_BOARDS = `# Act One

## Beats

* Opening
  A door opens.
* Middle
  Voices argue.

## Archive

# Act Two

## Beats

* Turn
  The lights fail.

## Archive
`;

export const FIXTURES = { SCENES, STORY, TWO_BOARDS } as const;
