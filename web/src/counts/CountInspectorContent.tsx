// The document's statistics and the counting switches, in the inspector window and in the
// in-window panel. Narrow (below 240 px) it drops hints, the document name and long labels.
import { useLayoutEffect, useRef, useState, type ReactNode } from 'react';
import { useTranslation } from 'react-i18next';
import type { CountMode, CountStats } from '../document';
import { XIcon } from '../icons';
import { WindowPinButton } from '../windows/WindowPinButton';
import type { CountInspectorPayload } from './inspectorPayload';
import './countInspector.css';

export const COMPACT_INSPECTOR_WIDTH = 240;

export interface CountInspectorContentProps {
  payload: CountInspectorPayload;
  presentation: 'window' | 'panel';
  onUpdate: (change: Partial<CountStats>) => void;
  onClose?: () => void;
}

export function documentModeFor(showWords: boolean, showChars: boolean): CountMode {
  if (showWords && showChars) return 'both';
  if (showWords) return 'words';
  if (showChars) return 'chars';
  return 'off';
}

function useCompact(): [React.RefObject<HTMLDivElement | null>, boolean] {
  const ref = useRef<HTMLDivElement | null>(null);
  const [compact, setCompact] = useState(false);
  useLayoutEffect(() => {
    const node = ref.current;
    if (!node) return;
    const measure = () => setCompact(node.getBoundingClientRect().width < COMPACT_INSPECTOR_WIDTH);
    measure();
    if (typeof ResizeObserver === 'undefined') return;
    const observer = new ResizeObserver(measure);
    observer.observe(node);
    return () => observer.disconnect();
  }, []);
  return [ref, compact];
}

function Section({ caption, hint, compact, children }: { caption: string; hint?: string; compact: boolean; children: ReactNode }) {
  return (
    <section className="count-inspector-section" aria-label={caption}>
      <h2 className="count-inspector-caption">{caption}</h2>
      {children}
      {hint && !compact ? <p className="count-inspector-hint">{hint}</p> : null}
    </section>
  );
}

function Row({ label, value }: { label: string; value: string }) {
  return (
    <div className="count-inspector-row">
      <span>{label}</span>
      <span className="count-inspector-value">{value}</span>
    </div>
  );
}

export function CountInspectorContent({ payload, presentation, onUpdate, onClose }: CountInspectorContentProps) {
  const { t, i18n } = useTranslation();
  const [ref, compact] = useCompact();
  const number = (n: number, digits = 0) => n.toLocaleString(i18n.language, { maximumFractionDigits: digits });
  const mode = payload.settings.documentCountMode;
  const showWords = mode === 'words' || mode === 'both';
  const showChars = mode === 'chars' || mode === 'both';
  const { overview, documentStats } = payload;
  return (
    <div ref={ref} className="count-inspector" data-compact={compact ? 'true' : undefined} style={{ fontSize: `${payload.textScale}rem` }}>
      <header className="count-inspector-header">
        <div className="count-inspector-heading">
          <h1>{t('countStats.inspectorTitle')}</h1>
          {!compact && payload.documentName ? <p className="count-inspector-document">{payload.documentName}</p> : null}
        </div>
        {presentation === 'window' ? <WindowPinButton /> : null}
        {presentation === 'panel' && onClose ? (
          <button type="button" className="count-inspector-close" aria-label={t('common.close')} onClick={onClose}>
            {compact ? <XIcon aria-hidden /> : t('common.close')}
          </button>
        ) : null}
      </header>
      <Section caption={t('countStats.inspectorStatsSection')} hint={t('countStats.inspectorFilterHint')} compact={compact}>
        {showWords ? <Row label={t(compact ? 'countStats.modeShort.words' : 'countStats.inspectorWords')} value={number(documentStats.words)} /> : null}
        {showChars ? <Row label={t(compact ? 'countStats.modeShort.chars' : 'countStats.inspectorChars')} value={number(documentStats.chars)} /> : null}
        {mode === 'off' ? <p className="count-inspector-hidden">{t('countStats.inspectorAllHidden')}</p> : null}
      </Section>
      <Section caption={t('countStats.inspectorOverviewSection')} hint={t('countStats.inspectorOverviewHint')} compact={compact}>
        <Row label={t('countStats.inspectorBoards')} value={number(overview.boards)} />
        <Row label={t('countStats.inspectorColumns')} value={number(overview.columns)} />
        <Row label={t('countStats.inspectorCountedCards')} value={number(overview.countedCards)} />
        <Row label={t('countStats.inspectorAverageWordsPerCard')} value={number(overview.averageWordsPerCard, 1)} />
      </Section>
      <Section caption={t('countStats.inspectorDisplaySection')} compact={compact}>
        <label className="count-inspector-check">
          <input type="checkbox" checked={showWords} onChange={(e) => onUpdate({ documentCountMode: documentModeFor(e.target.checked, showChars) })} />
          {t('countStats.inspectorShowWords')}
        </label>
        <label className="count-inspector-check">
          <input type="checkbox" checked={showChars} onChange={(e) => onUpdate({ documentCountMode: documentModeFor(showWords, e.target.checked) })} />
          {t('countStats.inspectorShowChars')}
        </label>
      </Section>
      <Section caption={t('countStats.inspectorCountingSection')} hint={t('countStats.inspectorIncludeInstancesHint')} compact={compact}>
        <label className="count-inspector-check">
          <input type="checkbox" checked={payload.settings.includeInstances} onChange={(e) => onUpdate({ includeInstances: e.target.checked })} />
          {t('countStats.inspectorIncludeInstances')}
        </label>
      </Section>
    </div>
  );
}
