// What a request panel shows of its generation: the phase, the times, the counts and the text so
// far, following new text while the reader stays near the bottom.
import { memo, useEffect, useLayoutEffect, useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';
import type { GenerationState } from './useGeneration';
import '../ai.css';

const QUIET_MS = 30_000;
const FOLLOW_PX = 40;

const seconds = (ms: number) => Math.max(0, Math.floor(ms / 1000));

function ProgressPanelView({ state, details = false }: { state: GenerationState; details?: boolean }) {
  const { t } = useTranslation();
  const [clock, setClock] = useState(() => performance.now());
  const preview = useRef<HTMLPreElement>(null);
  const following = useRef(true);

  useEffect(() => {
    if (!state.busy) return;
    setClock(performance.now());
    const timer = setInterval(() => setClock(performance.now()), 1000);
    return () => clearInterval(timer);
  }, [state.busy]);

  useLayoutEffect(() => {
    const box = preview.current;
    if (box && following.current) box.scrollTop = box.scrollHeight;
  }, [state.text]);

  const failed = !state.busy && state.failure !== null;
  if (!state.busy && !failed && !(details && state.completion)) return null;

  const end = state.busy ? clock : (state.endedAt ?? clock);
  const elapsed = state.startedAt === null ? 0 : seconds(end - state.startedAt);
  const status = state.busy
    ? t(`ai.progress.${state.phase ?? 'connecting'}`)
    : t(failed ? 'ai.progress.stopped' : 'ai.progress.complete');
  let timing = t('ai.progress.elapsed', { seconds: elapsed });
  if (state.busy) {
    timing += ' · ';
    timing +=
      state.lastActivityAt === null
        ? t('ai.progress.noActivity')
        : t('ai.progress.lastActivity', { seconds: seconds(clock - state.lastActivityAt) });
  }
  const quietSince = state.lastActivityAt ?? state.startedAt ?? clock;
  const quiet = state.busy && state.phase !== 'confirming' && clock - quietSince >= QUIET_MS;
  const dash = (v: unknown) => (v === null || v === undefined ? '—' : String(v));

  return (
    <div className="ai-progress" role="status" aria-live="polite">
      <p className="ai-progress-status">
        {state.busy && <span className="ai-spinner" aria-hidden="true" />}
        {status}
      </p>
      <p className="ai-progress-timing">{timing}</p>
      {state.busy && state.phase === 'reasoning' && <p>{t('ai.progress.reasoningHint')}</p>}
      {state.reasoningChars > 0 && (
        <p>
          {t('ai.progress.reasoningCount', { count: state.reasoningChars })} {t('ai.progress.characterHint')}
        </p>
      )}
      {state.text !== '' && <p>{t('ai.progress.answerCount', { count: state.text.length })}</p>}
      {quiet && <p className="ai-progress-quiet">{t('ai.progress.quiet')}</p>}
      {(state.busy || failed) && state.text !== '' && (
        <>
          <p>{t('ai.progress.preview')}</p>
          <pre
            ref={preview}
            className="ai-progress-preview"
            onScroll={(e) => {
              const box = e.currentTarget;
              following.current = box.scrollHeight - box.scrollTop - box.clientHeight <= FOLLOW_PX;
            }}
          >
            {state.text}
          </pre>
        </>
      )}
      {state.completion && (
        <p>
          {t('ai.structural.finished', {
            reason: dash(state.completion.finishReason),
            input: dash(state.completion.inputTokens),
            output: dash(state.completion.outputTokens),
          })}
        </p>
      )}
      {state.failure?.code === 'output_limit' && <p>{t('ai.progress.outputLimit')}</p>}
    </div>
  );
}

/** Drawn again only when its props change: the request panel draws again at every key of the instruction. */
export const ProgressPanel = memo(ProgressPanelView);
