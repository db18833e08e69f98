// A story map for the panels' tests: a document state taking story commands through the same
// step the window takes, analysed again after every change.
import { useState } from 'react';
import { vi } from 'vitest';
import type { DocumentSession } from '../../document-state';
import { applyMapActions } from '../../editing';
import { analyzeNarrative } from '../../story/narrative';
import type { NarrativeAnalysis } from '../../story';
import type { MapSelectionStore } from '../canvas/selectionStore';
import type { StoryCommand, StoryEngineState } from '../commands';
import type { StoryMapStore } from '../store/storyMapStore';
import { runOnMap } from '../story-tools/storyToolCommands';

export function analysisOf(state: StoryEngineState): NarrativeAnalysis {
  const { playMode, cardSyntax, storyCues, storyCuePreferences } = state.settings;
  return analyzeNarrative(state.boards, state.activeBoard, { playMode, cardSyntax, storyCues, storyCuePreferences });
}

export function testMap(initial: StoryEngineState) {
  let state = initial;
  const listeners = new Set<() => void>();
  const notify = vi.fn();
  const select = vi.fn();
  const session = {
    getState: () => state,
    notify,
    dispatch: (action: { actions: never[]; expectedBoards: never[] }) => {
      const result = applyMapActions({ boards: state.boards, settings: state.settings, fileOpen: true, hasWelcomeScreenSettings: false }, action.actions, action.expectedBoards);
      if (result.applied) state = { ...state, boards: result.document.boards, settings: result.document.settings };
      for (const l of listeners) l();
    },
  } as unknown as DocumentSession;
  const nodes: Record<string, { parentId: string | null }> = {};
  for (const b of initial.boards) {
    nodes[b.id] = { parentId: null };
    for (const c of b.columns) {
      nodes[c.id] = { parentId: b.id };
      for (const item of c.items) nodes[item.id] = { parentId: c.id };
    }
  }
  const store = { layout: { nodes, identity: nodes } } as unknown as StoryMapStore;
  const selection = { getState: () => ({ ids: [], select }) } as unknown as MapSelectionStore;
  const run = (command: StoryCommand) => runOnMap({ session, store, selection }, command);
  /** Renders `view` with the current state and its analysis, again after each change. */
  function Live({ view }: { view: (state: StoryEngineState, analysis: NarrativeAnalysis) => React.ReactNode }) {
    const [, bump] = useState(0);
    useState(() => listeners.add(() => bump((n) => n + 1)));
    return <>{view(state, analysisOf(state))}</>;
  }
  return { run, notify, select, current: () => state, Live };
}
