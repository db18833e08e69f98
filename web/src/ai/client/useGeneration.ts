// The generation runner the request panels share: it checks limits, asks for cost confirmation,
// streams, and keeps the progress for display. A later run, a reset or unmounting supersedes
// every earlier run, whose late events then change nothing.
import { createContext, useCallback, useContext, useEffect, useMemo, useRef, useState, useSyncExternalStore } from 'react';
import type { ChatMessage } from '../../bridge';
import { aiError, normalizeAiError, type AiError } from './errors';
import { createGenerationLock, type GenerationLock } from './generationLock';
import { startGeneration, type DoneEvent } from './stream';

export type GenerationPhase = 'checking' | 'confirming' | 'connecting' | 'waiting' | 'reasoning' | 'writing';

export interface GenerationState {
  text: string;
  busy: boolean;
  failure: AiError | null;
  phase: GenerationPhase | null;
  startedAt: number | null;
  endedAt: number | null;
  lastActivityAt: number | null;
  reasoningChars: number;
  completion: DoneEvent | null;
}

/** What a prepare step answers: the connection to use, the snapshot to send and the temperature. */
export interface PreparedGeneration {
  connection: { id: string; kind: string; baseUrl: string; model: string | null };
  snapshot: { messages: readonly ChatMessage[]; maxTokens: number; tooLarge: boolean };
  temperature: number | null;
}

export const IDLE_GENERATION: GenerationState = Object.freeze({
  text: '',
  busy: false,
  failure: null,
  phase: null,
  startedAt: null,
  endedAt: null,
  lastActivityAt: null,
  reasoningChars: 0,
  completion: null,
}) as GenerationState;

const windowLock = createGenerationLock();
export const GenerationLockContext = createContext<GenerationLock>(windowLock);

const now = () => performance.now();

export function isBatchModelOf(connection: { kind: string; model: string | null }): boolean {
  return connection.kind === 'openrouter' && !!connection.model && connection.model.trim().endsWith(':batch');
}

const nextFrame = (run: () => void) => (typeof requestAnimationFrame === 'function' ? requestAnimationFrame(run) : setTimeout(run, 16));

/** Streamed text handed on at most about twice a frame: a state update per delta keeps a fast
 * stream from ever letting the page paint. The first piece after a quiet frame goes at once. */
export function coalescedPieces(emit: (text: string) => void) {
  let pending = '';
  let cooling = false;
  let dropped = false;
  const flush = () => {
    if (dropped || pending === '') return;
    const text = pending;
    pending = '';
    emit(text);
  };
  return {
    add(piece: string) {
      if (dropped) return;
      pending += piece;
      if (cooling) return;
      flush();
      cooling = true;
      nextFrame(() => {
        cooling = false;
        flush();
      });
    },
    flush,
    /** The whole text arrived: what is still pending is in it. */
    drop() {
      dropped = true;
      pending = '';
    },
  };
}

export function useGeneration(owner: string) {
  const lock = useContext(GenerationLockContext);
  const [state, setState] = useState<GenerationState>(IDLE_GENERATION);
  const sequence = useRef(0);
  const cancelAction = useRef<(() => void) | null>(null);
  const running = useSyncExternalStore(lock.subscribe, () => lock.running);
  const blocked = running !== null && running !== owner;

  const supersede = useCallback(() => {
    sequence.current += 1;
    const cancel = cancelAction.current;
    cancelAction.current = null;
    cancel?.();
  }, []);

  const run = useCallback(
    async <P extends PreparedGeneration>(
      prepare: () => Promise<P>,
      onPrepared?: (prepared: P) => void,
      confirm?: (prepared: P) => Promise<boolean>,
    ): Promise<string | null> => {
      if (!lock.acquire(owner)) return null;
      supersede();
      const mine = ++sequence.current;
      const current = () => sequence.current === mine;
      const update = (patch: Partial<GenerationState> | ((s: GenerationState) => Partial<GenerationState>)) => {
        if (!current()) return;
        setState((s) => ({ ...s, ...(typeof patch === 'function' ? patch(s) : patch) }));
      };
      let cancelled = false;
      let pieces = coalescedPieces(() => undefined);
      setState({ ...IDLE_GENERATION, busy: true, phase: 'checking', startedAt: now() });
      cancelAction.current = () => {
        cancelled = true;
        pieces.flush();
        // A superseded run only stops; the new one owns the state and the lock.
        if (!current()) return;
        cancelAction.current = null;
        update({ busy: false, endedAt: now(), failure: aiError('cancelled') });
        lock.release(owner);
      };
      const failWith = (error: AiError) => update({ busy: false, endedAt: now(), failure: error });
      try {
        const prepared = await prepare();
        if (!current() || cancelled) return null;
        onPrepared?.(prepared);
        if (prepared.snapshot.tooLarge) throw aiError('context_too_long');
        if (!prepared.connection.model) throw aiError('model_missing');
        if (isBatchModelOf(prepared.connection)) throw aiError('batch_only');
        if (confirm) {
          update({ phase: 'confirming' });
          const yes = await confirm(prepared);
          if (!current() || cancelled) return null;
          if (!yes) throw aiError('cancelled');
        }
        update({ phase: 'connecting' });
        pieces = coalescedPieces((text) => update((s) => ({ text: s.text + text, phase: 'writing', lastActivityAt: now() })));
        const handle = startGeneration(
          prepared.connection,
          {
            model: prepared.connection.model,
            messages: prepared.snapshot.messages.map((m) => ({ role: m.role, content: m.content })),
            temperature: prepared.temperature,
            maxTokens: prepared.snapshot.maxTokens,
          },
          pieces.add,
          (done) => update({ completion: done }),
          (progress) => update({ phase: progress.phase, reasoningChars: progress.reasoningChars, lastActivityAt: now() }),
        );
        if (current()) cancelAction.current = handle.cancel;
        const text = await handle.result;
        pieces.drop();
        if (!current()) return null;
        update({ text, busy: false, failure: null, endedAt: now() });
        return text;
      } catch (error) {
        // The text so far stays shown beside the failure.
        pieces.flush();
        if (current() && !cancelled) failWith(normalizeAiError(error));
        return null;
      } finally {
        if (current()) {
          cancelAction.current = null;
          lock.release(owner);
        }
      }
    },
    [lock, owner, supersede],
  );

  const cancel = useCallback(() => cancelAction.current?.(), []);

  const reset = useCallback(() => {
    supersede();
    lock.release(owner);
    setState(IDLE_GENERATION);
  }, [lock, owner, supersede]);

  useEffect(
    () => () => {
      supersede();
      lock.release(owner);
    },
    [lock, owner, supersede],
  );

  // One object while nothing changed, so what shows the generation need not draw again.
  return useMemo(() => ({ ...state, run, cancel, reset, blocked }), [state, run, cancel, reset, blocked]);
}
