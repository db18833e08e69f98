// Copies one Story Health report as plain text; the label says "Copied" for a moment after.
import { useEffect, useRef, useState, type SyntheticEvent } from 'react';
import { useTranslation } from 'react-i18next';
import { writeClipboardText } from '../bridge';
import type { StoryHealthReport } from '../story/playDocument';
import { formatStoryHealth } from './storyHealth';

export const COPIED_FOR_MS = 1500;

// The button sits on draggable and selectable surfaces: a press on it belongs to it alone.
const keepToButton = (event: SyntheticEvent) => event.stopPropagation();

export function StoryHealthCopyButton(props: {
  report: StoryHealthReport;
  title?: string;
  writeText?: (text: string) => Promise<unknown>;
}) {
  const { t } = useTranslation();
  const [copied, setCopied] = useState(false);
  const timer = useRef<ReturnType<typeof setTimeout> | null>(null);
  useEffect(() => () => void (timer.current && clearTimeout(timer.current)), []);

  const copy = async () => {
    const text = formatStoryHealth(props.report, props.title !== undefined ? { title: props.title } : {});
    try {
      await (props.writeText ?? writeClipboardText)(text);
    } catch {
      return;
    }
    setCopied(true);
    if (timer.current) clearTimeout(timer.current);
    timer.current = setTimeout(() => setCopied(false), COPIED_FOR_MS);
  };

  const count = props.report.issues.length;
  return (
    <button
      type="button"
      className="story-health-copy"
      title={t('storyGraph.healthCopyTitle', { count })}
      onPointerDown={keepToButton}
      onMouseDown={(event) => {
        event.stopPropagation();
        event.preventDefault();
      }}
      onClick={(event) => {
        event.stopPropagation();
        void copy();
      }}
    >
      {copied ? t('storyGraph.healthCopied') : t('storyGraph.healthCopy')}
    </button>
  );
}
