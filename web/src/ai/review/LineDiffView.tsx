// A line diff as every AI review shows it: "+ " added, "- " removed, two spaces for kept lines.
import { useTranslation } from 'react-i18next';
import { diffLinePrefix, lineDiff, type LineDiffEntry } from '../apply/lineDiff';
import './review.css';

export function LineDiffView({ before, after, entries }: { before?: string; after?: string; entries?: readonly LineDiffEntry[] }) {
  const { t } = useTranslation();
  const lines = entries ?? lineDiff(before ?? '', after ?? '');
  return (
    <pre className="ai-diff" aria-label={t('ai.diff.label')}>
      {lines.map((line, i) => (
        <div key={i} className={line.op === 'same' ? undefined : `ai-diff-${line.op}`}>
          {diffLinePrefix(line.op)}
          {line.text}
        </div>
      ))}
    </pre>
  );
}
