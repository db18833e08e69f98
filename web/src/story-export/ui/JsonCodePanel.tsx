// The play-mode JSON file of the story, with its export controls.
import { useMemo } from 'react';
import { useTranslation } from 'react-i18next';
import { exportPlayModeJson } from '../playModeJson';
import { useStoryExport } from '../useStoryExport';
import { CopyButton } from './panelParts';
import type { StoryCodePanelProps } from './RenpyCodePanel';
import { StoryExportControls } from './StoryExportControls';

export function JsonCodePanel({ doc, documentPath, boardName }: StoryCodePanelProps) {
  const { t } = useTranslation();
  const bundle = useMemo(() => exportPlayModeJson(doc, documentPath, boardName), [doc, documentPath, boardName]);
  const action = useStoryExport('json', documentPath);
  const text = bundle.files[0]!.content;
  return (
    <section className="tm-story-code" data-view="json">
      <header className="tm-story-code-header">
        <h2>{t('storyExport.panels.json', { version: doc.schemaVersion })}</h2>
        <CopyButton text={text} label={t('storyExport.panels.copyJson')} />
      </header>
      <StoryExportControls format="json" action={action} bundle={() => bundle} />
      <pre className="tm-story-code-text" tabIndex={0}>{text}</pre>
    </section>
  );
}
