// What every viewer window does around its view: reads its payload from the page address, takes
// a new one on "<kind>:sync-<kind>", answers the session's collect request, and on a close
// request or its own Close announces "<kind>:closed" and closes.
import { useCallback, useEffect, useRef, useState } from 'react';
import { emit, invoke, listen } from '../bridge';
import { currentWindowLabel } from '../bridge/windows';
import { decodeQueryPayload } from '../boot/queryPayload';
import { CLOSE_REQUESTED_EVENT } from '../exit-flow/ExitFlowHost';
import { answerAssetCollectRequests, type AssetKind, type AssetOrigin } from '../sessions';
import { currentWindowGeometry } from '../windows/geometry';

const asRecord = (value: unknown): Record<string, unknown> | null =>
  value && typeof value === 'object' && !Array.isArray(value) ? (value as Record<string, unknown>) : null;

export interface ViewerWindow<P> {
  payload: P | null;
  origin: AssetOrigin | undefined;
  close: () => void;
}

export function useViewerWindow<P extends Record<string, unknown>>(
  kind: Exclude<AssetKind, 'play'>,
  read: (value: Record<string, unknown>) => P | null,
  title: (payload: P | null) => string,
): ViewerWindow<P> {
  const [payload, setPayload] = useState<P | null>(() => {
    const raw = asRecord(decodeQueryPayload('payload'));
    return raw ? read(raw) : null;
  });
  const [origin] = useState<AssetOrigin | undefined>(() => (asRecord(decodeQueryPayload('origin')) as AssetOrigin | null) ?? undefined);
  const latest = useRef({ payload, title, read });
  latest.current = { payload, title, read };
  const closing = useRef(false);

  const close = useCallback(() => {
    if (closing.current) return;
    closing.current = true;
    const label = currentWindowLabel();
    void emit(`${kind}:closed`, { label })
      .catch(() => undefined)
      .then(() => invoke('close_window', {}))
      .catch(() => {
        closing.current = false;
      });
  }, [kind]);

  useEffect(() => {
    const label = currentWindowLabel();
    const stops = [
      listen<{ payload?: unknown } | null>(`${kind}:sync-${kind}`, (message) => {
        const raw = asRecord(message?.payload);
        const next = raw ? latest.current.read(raw) : null;
        if (next) setPayload(next);
      }),
      listen<{ label?: unknown } | null>(CLOSE_REQUESTED_EVENT, (message) => {
        if (message && typeof message.label === 'string' && message.label !== label) return;
        close();
      }),
      answerAssetCollectRequests(async () => {
        const current = latest.current.payload;
        if (!current) return null;
        return { kind, label, title: latest.current.title(current), origin, payload: current, window: await currentWindowGeometry() };
      }),
    ];
    return () => {
      for (const stop of stops) stop();
    };
  }, [kind, origin, close]);

  return { payload, origin, close };
}
