// Small story documents for the engine's tests and benchmark.
import { createDefaultDocumentSettings, type Board, type Card } from '../../document';
import { board as plainBoard, card, column } from '../../story/testBoards';
import { storyDocumentReducer } from './reducer';
import { runStoryCommand } from './runStoryCommand';
import type { StoryCommand, StoryEngineState } from './types';

export { card, column };

/** A board as the document keeps it: its columns and then its archive column. */
export function board(id: string, name: string, columns: Board['columns'], settings: Partial<Board['settings']> = {}): Board {
  return plainBoard(id, name, [...columns, column(`${id}-archive`, 'Archive', [], { isArchive: true })], { archiveColumnName: 'Archive', ...settings });
}

export function stateOf(boards: Board[], playEnabled = true): StoryEngineState {
  const settings = createDefaultDocumentSettings();
  return {
    boards,
    activeBoard: 0,
    focusedColumnIndex: 0,
    settings: { ...settings, playMode: { ...settings.playMode, enabled: playEnabled } },
    readOnly: false,
    fileConflict: null,
    documentHandle: { kind: 'path', path: '/stories/tale.md' },
    undoStack: [],
  };
}

export const run = (state: StoryEngineState, command: StoryCommand) => runStoryCommand(state, command, storyDocumentReducer);

export function cardIn(state: StoryEngineState, id: string): Card {
  for (const b of state.boards) for (const c of b.columns) for (const item of c.items) if (item.id === id) return item;
  throw new Error(`no card ${id}`);
}

/** Four scenes A, B, C, D in reading order on one route, with a reference column. */
export function fourScenes(): StoryEngineState {
  return stateOf([
    board('b1', 'Tale', [
      column('c1', 'Act', [card('A', 'Alpha', ['story']), card('B', 'Bravo', ['story']), card('C', 'Charlie', ['story']), card('D', 'Delta', ['story'])]),
    ]),
  ]);
}
