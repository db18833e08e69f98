// The one way the story map changes the interactive story: a command computed on a
// copy of the document state, answered as the document actions that carry it out.
import { setCherryPick, setTag } from './advancedCommands';
import { setGraphMetadata, setGraphOverride } from './graphCommands';
import { editConnection, swapChoiceOutcomes } from './connectionCommands';
import { addLibraryAudio, declare, updateDefinition } from './libraryCommands';
import { STORY_MESSAGES as M } from './messages';
import { addOutcome, removeOutcome, setEdgeCaption, updateOutcome } from './outcomeCommands';
import { setPlay, setRoute, setStart, setType } from './propertyCommands';
import { connect as connectCommand } from './nodes';
import { addScene, connectSequence, createConnected, disconnect, pattern, rejoin } from './structureCommands';
import type { StoryCommand, StoryCommandResult, StoryEngineState, StoryReducer } from './types';
import { analyse, refuse, StoryWork, type AnalysisScope } from './work';

const MAP_SCOPE = new Set<StoryCommand['type']>(['setEdgeCaption', 'editConnection', 'createConnected', 'connectSequence', 'swapChoiceOutcomes']);

function keepsPlayMode(command: StoryCommand): boolean {
  if (command.type === 'setCherryPick' || command.type === 'setGraphMetadata' || command.type === 'setGraphOverride') return true;
  return command.type === 'setType' && command.value.trim().toLowerCase() === 'standard';
}

function join<S extends StoryEngineState>(first: StoryCommandResult<S>, second: StoryCommandResult<S>): StoryCommandResult<S> {
  const affected = [...new Set([...first.affectedIds, ...second.affectedIds])];
  const warnings = [...first.warnings];
  for (const w of second.warnings) if (!warnings.some((o) => JSON.stringify(o) === JSON.stringify(w))) warnings.push(w);
  const selectedId = second.selectedId ?? first.selectedId;
  return {
    state: second.state,
    actions: [...first.actions, ...second.actions],
    createdIds: [...first.createdIds, ...second.createdIds],
    affectedIds: affected,
    warnings,
    ...(selectedId !== undefined ? { selectedId } : {}),
  };
}

const empty = <S extends StoryEngineState>(state: S): StoryCommandResult<S> => ({ state, actions: [], createdIds: [], affectedIds: [], warnings: [] });

function runOne<S extends StoryEngineState>(state: S, command: StoryCommand, reducer: StoryReducer<S>): StoryCommandResult<S> {
  const scope: AnalysisScope = MAP_SCOPE.has(command.type) ? 'map' : 'play';
  const work = new StoryWork<S>(state, reducer, analyse(state, scope), scope);
  let rerun: StoryCommandResult<S> | null = null;
  const w = work as unknown as StoryWork;
  switch (command.type) {
    case 'batch':
      throw new Error('batch is run by the frame');
    case 'addScene': addScene(w, command); break;
    case 'pattern': pattern(w, command); break;
    case 'connect': connectCommand(w, command.id, command.targetId); break;
    case 'disconnect': disconnect(w, command); break;
    case 'createConnected':
      createConnected(w, command, (again) => {
        rerun = runOne(work.state, again, reducer);
      });
      break;
    case 'setEdgeCaption': setEdgeCaption(w, command); break;
    case 'addOutcome': addOutcome(w, command); break;
    case 'updateOutcome': updateOutcome(w, command); break;
    case 'removeOutcome': removeOutcome(w, command); break;
    case 'connectSequence': connectSequence(w, command); break;
    case 'rejoin': rejoin(w, command); break;
    case 'setType': setType(w, command); break;
    case 'setStart': setStart(w, command); break;
    case 'setPlay': setPlay(w, command); break;
    case 'setRoute': setRoute(w, command); break;
    case 'declare': declare(w, command); break;
    case 'updateDefinition': updateDefinition(w, command); break;
    case 'addLibraryAudio': addLibraryAudio(w, command); break;
    case 'setTag': setTag(w, command); break;
    case 'setCherryPick': setCherryPick(w, command); break;
    case 'setGraphMetadata': setGraphMetadata(w, command); break;
    case 'setGraphOverride': setGraphOverride(w, command); break;
    case 'swapChoiceOutcomes': swapChoiceOutcomes(w, command); break;
    case 'editConnection': editConnection(w, command); break;
    default:
      throw new Error(`Unknown story command: ${(command as { type: string }).type}`);
  }
  const own = work.result() as StoryCommandResult<S>;
  return rerun ? join(own, rerun) : own;
}

export function runStoryCommand<S extends StoryEngineState>(state: S, command: StoryCommand, reducer: StoryReducer<S>): StoryCommandResult<S> {
  if (state.readOnly || state.fileConflict) refuse(M.notEditable);
  if (command.type === 'batch') {
    return command.commands.reduce((sum, next) => join(sum, runStoryCommand(sum.state, next, reducer)), empty(state));
  }
  const result = runOne(state, command, reducer);
  const playMode = result.state.settings.playMode;
  if (result.actions.length === 0 || playMode?.enabled || keepsPlayMode(command)) return result;
  const action = { type: 'UPDATE_SETTINGS' as const, settings: { playMode: { ...playMode, enabled: true } } };
  return { ...result, state: reducer({ ...result.state, undoStack: [] }, action), actions: [...result.actions, action] };
}
