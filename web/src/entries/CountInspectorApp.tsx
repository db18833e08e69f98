// The count inspector window: shows what its parent window sends and sends back setting changes.
import { useEffect, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { emitTo, invoke, listen } from '../bridge';
import { CountInspectorContent, parentLabelOf, readInitialPayload, readInspectorPayload, type CountInspectorPayload } from '../counts';
import type { CountStats } from '../document';
import { CLOSE_REQUESTED_EVENT } from '../exit-flow/ExitFlowHost';
import { currentWindowLabel } from '../windows/labels';
import { syncWindowMenuEntry } from '../windows/windowMenu';

export default function CountInspectorApp() {
  const { t } = useTranslation();
  const [parent] = useState(() => parentLabelOf(window.location.search));
  const [payload, setPayload] = useState<CountInspectorPayload | null>(() => readInitialPayload(window.location.search));

  useEffect(() => {
    const own = currentWindowLabel();
    const stops = [
      // Only the window that opened this one may fill it.
      listen('count-inspector:sync', (message, source) => {
        if (source !== parent) return;
        const next = readInspectorPayload(message);
        if (next) setPayload(next);
      }),
      listen<{ label?: unknown } | null>(CLOSE_REQUESTED_EVENT, (message) => {
        if (message && typeof message.label === 'string' && message.label !== own) return;
        void emitTo(parent, 'count-inspector:closed', { label: own })
          .catch(() => undefined)
          .then(() => invoke('close_window', {}))
          .catch(() => undefined);
      }),
    ];
    void emitTo(parent, 'count-inspector:ready', {}).catch(() => undefined);
    return () => stops.forEach((stop) => stop());
  }, [parent]);

  useEffect(() => {
    document.documentElement.classList.toggle('dark', payload?.theme === 'dark');
    if (payload) void syncWindowMenuEntry();
  }, [payload]);

  if (!payload) return <main className="count-inspector-waiting">{t('countStats.inspectorWaiting')}</main>;
  const update = (change: Partial<CountStats>) => {
    // The parent applies the change and sends the new payload back.
    void emitTo(parent, 'count-inspector:update', change).catch(() => undefined);
  };
  return (
    <main className="count-inspector-window">
      <CountInspectorContent payload={payload} presentation="window" onUpdate={update} />
    </main>
  );
}
