// The parent's side of the Read Window: opens it, keeps it in step while syncing (the document
// 100 ms and the scope 50 ms after the last change), and stores its place when it closes.
import { useCallback, useEffect, useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { emitTo, listen } from '../bridge';
import { setWindowTitle } from '../bridge/windows';
import type { DocumentSession } from '../document-state';
import { openCompanionWindow } from '../windows/companionWindow';
import { companionParentScope, companionSyncPayload, companionTitle, payloadChanged, scopeChanged } from './companionPayload';

export const PAYLOAD_DELAY_MS = 100;
export const SCOPE_DELAY_MS = 50;

export interface CompanionSync {
  companionOpen: boolean;
  companionSyncing: boolean;
  notifyCompanionOpened: (label: string) => void;
  setCompanionSyncing: (syncing: boolean) => void;
  /** The header's Read Window control: opens the window, then pauses and resumes the sync. */
  toggle: () => void;
}

const isGeometry = (g: unknown): g is { x: number; y: number; width: number; height: number } =>
  !!g && typeof g === 'object' && ['x', 'y', 'width', 'height'].every((k) => Number.isFinite((g as Record<string, unknown>)[k]));

export function useCompanionSync(session: DocumentSession): CompanionSync {
  const { t } = useTranslation();
  const [label, setLabel] = useState<string | null>(null);
  const [syncing, setSyncing] = useState(false);
  const live = useRef({ label, syncing, t });
  live.current = { label, syncing, t };

  const sendPayload = useCallback(
    (to: string) => {
      const state = session.getState();
      void emitTo(to, 'companion:sync-state', companionSyncPayload(state)).catch(() => undefined);
      void setWindowTitle(companionTitle(state, live.current.t), to).catch(() => undefined);
    },
    [session],
  );
  const sendScope = useCallback(
    (to: string) => void emitTo(to, 'companion:scope-change', { scope: companionParentScope(session.getState()) }).catch(() => undefined),
    [session],
  );

  useEffect(() => {
    const stops = [
      listen('companion:ready', (_payload, source) => {
        const { label: held, syncing: on } = live.current;
        if (held === null || source !== held || !on) return;
        sendPayload(held);
        sendScope(held);
      }),
      listen<{ label?: unknown; geometry?: unknown } | null>('companion:closed', (payload, source) => {
        const held = live.current.label;
        const who = payload && typeof payload.label === 'string' ? payload.label : source;
        // Another window's Read View closing says nothing about this one.
        if (held === null || who !== held) return;
        setLabel(null);
        setSyncing(false);
        const geometry = payload?.geometry;
        if (isGeometry(geometry)) session.dispatch({ type: 'UPDATE_COMPANION_GEOMETRY', geometry: { x: geometry.x, y: geometry.y, width: geometry.width, height: geometry.height } });
      }),
    ];
    return () => stops.forEach((stop) => stop());
  }, [session, sendPayload, sendScope]);

  useEffect(() => {
    if (label === null || !syncing) return;
    const to = label;
    let payloadTimer: ReturnType<typeof setTimeout> | undefined;
    let scopeTimer: ReturnType<typeof setTimeout> | undefined;
    // Resuming shows what changed while paused.
    sendPayload(to);
    sendScope(to);
    const stop = session.store.subscribe((next, prev) => {
      if (payloadChanged(next, prev)) {
        clearTimeout(payloadTimer);
        payloadTimer = setTimeout(() => sendPayload(to), PAYLOAD_DELAY_MS);
      }
      if (scopeChanged(next, prev)) {
        clearTimeout(scopeTimer);
        scopeTimer = setTimeout(() => sendScope(to), SCOPE_DELAY_MS);
      }
    });
    return () => {
      stop();
      clearTimeout(payloadTimer);
      clearTimeout(scopeTimer);
    };
  }, [label, syncing, session, sendPayload, sendScope]);

  const notifyCompanionOpened = useCallback((opened: string) => {
    setLabel(opened);
    setSyncing(true);
  }, []);

  const toggle = useCallback(() => {
    if (live.current.label !== null) {
      setSyncing((on) => !on);
      return;
    }
    const saved = session.getState().settings.companionWindow;
    // The document keeps the place in logical pixels.
    void openCompanionWindow(saved ? { ...saved, unit: 'logical' } : null)
      .then((opened) => {
        if (opened) notifyCompanionOpened(opened);
      })
      .catch(() => undefined);
  }, [session, notifyCompanionOpened]);

  return { companionOpen: label !== null, companionSyncing: syncing, notifyCompanionOpened, setCompanionSyncing: setSyncing, toggle };
}
