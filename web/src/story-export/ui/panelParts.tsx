// Pieces the story code panels share: the cue selector, the copy button and the file chips.
import { useEffect, useRef, useState, type PointerEvent } from 'react';
import { useTranslation } from 'react-i18next';
import { writeClipboardText } from '../../bridge';
import type { CueExportMode } from '../storyCueExport';
import './storyCode.css';

const CUE_MODES: readonly CueExportMode[] = ['comments', 'text', 'omit'];
const CUE_LABELS: Record<CueExportMode, string> = { comments: 'cueComments', text: 'cueText', omit: 'cueOmit' };

export function CueModeSelect({ value, onChange }: { value: CueExportMode; onChange: (mode: CueExportMode) => void }) {
  const { t } = useTranslation();
  return (
    <label className="tm-story-code-cues">
      {t('storyExport.panels.cues')}{' '}
      <select value={value} onChange={(e) => onChange(e.target.value as CueExportMode)}>
        {CUE_MODES.map((mode) => (
          <option key={mode} value={mode}>
            {t(`storyExport.panels.${CUE_LABELS[mode]}`)}
          </option>
        ))}
      </select>
    </label>
  );
}

const COPIED_FOR_MS = 1500;

export function CopyButton({ text, label }: { text: string; label: string }) {
  const { t } = useTranslation();
  const [copied, setCopied] = useState(false);
  useEffect(() => {
    if (!copied) return;
    const timer = setTimeout(() => setCopied(false), COPIED_FOR_MS);
    return () => clearTimeout(timer);
  }, [copied]);
  const copy = async () => {
    try {
      await writeClipboardText(text);
      setCopied(true);
    } catch {
      setCopied(false);
    }
  };
  return (
    <button type="button" className="tm-button" onClick={() => void copy()}>
      {copied ? t('storyExport.panels.copied') : label}
    </button>
  );
}

export const FILE_LIST_MIN = 36;
export const FILE_LIST_MAX = 600;
export const FILE_LIST_INITIAL = 132;

export function clampFileListHeight(height: number): number {
  return Math.min(FILE_LIST_MAX, Math.max(FILE_LIST_MIN, Math.round(height)));
}

export function FileChips({ paths, selected, onSelect }: { paths: string[]; selected: string; onSelect: (path: string) => void }) {
  const { t } = useTranslation();
  const [height, setHeight] = useState(FILE_LIST_INITIAL);
  const drag = useRef<{ y: number; height: number } | null>(null);
  const onPointerDown = (e: PointerEvent<HTMLDivElement>) => {
    drag.current = { y: e.clientY, height };
    e.currentTarget.setPointerCapture?.(e.pointerId);
  };
  const onPointerMove = (e: PointerEvent<HTMLDivElement>) => {
    if (drag.current) setHeight(clampFileListHeight(drag.current.height + e.clientY - drag.current.y));
  };
  const onPointerUp = () => {
    drag.current = null;
  };
  return (
    <div className="tm-story-code-files">
      <ul aria-label={t('storyExport.panels.files')} style={{ height }}>
        {paths.map((path) => (
          <li key={path}>
            <button type="button" aria-pressed={path === selected} onClick={() => onSelect(path)}>
              {path}
            </button>
          </li>
        ))}
      </ul>
      <div
        role="separator"
        aria-orientation="horizontal"
        aria-label={t('storyExport.panels.resizeFiles')}
        aria-valuenow={height}
        aria-valuemin={FILE_LIST_MIN}
        aria-valuemax={FILE_LIST_MAX}
        className="tm-story-code-files-grip"
        onPointerDown={onPointerDown}
        onPointerMove={onPointerMove}
        onPointerUp={onPointerUp}
        onPointerCancel={onPointerUp}
      />
    </div>
  );
}
