// The layout worker's requests and replies, and the work behind each, runnable on any thread.
import { encodeLayout } from '../model/encode';
import { readSidecar } from '../model/read';
import { resetLayout, type PresentationEntry, type ResetOptions } from '../model/reset';
import { restoreLayout } from '../model/restore';
import { signature } from '../model/signature';
import type { MapViewport, StoryMapLayout } from '../model/types';
import type { MapBoard } from '../model/walk';

export const NOT_INITIALIZED = 'Layout serialization was not initialized.';

export type LayoutRequest =
  | { id: number; op: 'restore'; boards: MapBoard[]; raw: string | null; baselineBoards?: MapBoard[] }
  | { id: number; op: 'reset'; boards: MapBoard[]; presentation: PresentationEntry[]; options: ResetOptions }
  | { id: number; op: 'fingerprint'; raw: string }
  | { id: number; op: 'encode'; layout?: StoryMapLayout; viewport?: MapViewport };

export type LayoutReply = { id: number; value: unknown } | { id: number; error: string };

export interface RestoreAnswer {
  layout: StoryMapLayout;
  valid: boolean;
}

export function restoreFromText(boards: readonly MapBoard[], raw: string | null, baselineBoards?: readonly MapBoard[]): RestoreAnswer {
  let stored = raw === null || raw === '' ? null : readSidecar(raw);
  const valid = raw === null || stored !== null;
  if (stored && baselineBoards) stored = restoreLayout(baselineBoards, stored, { includeSelections: true });
  return { layout: restoreLayout(boards, stored, { includeSelections: true }), valid };
}

/** The worker's state between requests: the layout it last encoded. */
export interface WorkerState {
  kept: StoryMapLayout | null;
}

function run(state: WorkerState, request: LayoutRequest): unknown {
  switch (request.op) {
    case 'restore':
      return restoreFromText(request.boards, request.raw, request.baselineBoards);
    case 'reset':
      return resetLayout(request.boards, request.presentation, request.options);
    case 'fingerprint':
      return signature(request.raw);
    case 'encode': {
      if (request.layout) state.kept = request.layout;
      if (!state.kept) throw new Error(NOT_INITIALIZED);
      const viewport = request.viewport ?? state.kept.viewport;
      return encodeLayout(state.kept, viewport);
    }
  }
}

export function answerLayoutRequest(state: WorkerState, request: LayoutRequest): LayoutReply {
  try {
    return { id: request.id, value: run(state, request) };
  } catch (error) {
    return { id: request.id, error: error instanceof Error ? error.message : String(error) };
  }
}
