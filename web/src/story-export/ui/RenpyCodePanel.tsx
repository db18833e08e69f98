// The Ren'Py script of the story as it would be exported, with its export controls.
import { useMemo, useState } from 'react';
import { useTranslation } from 'react-i18next';
import type { PlayDocument } from '../../story/playDocument';
import { exportRenpyFiles } from '../renpyExport';
import { planStoryMedia } from '../storyMedia';
import { defaultCueMode, type CueExportMode } from '../storyCueExport';
import { useStoryExport } from '../useStoryExport';
import { CopyButton, CueModeSelect, FileChips } from './panelParts';
import { StoryExportControls } from './StoryExportControls';

export interface StoryCodePanelProps {
  doc: PlayDocument;
  documentPath: string | null;
  boardName: string;
  appVersion?: string;
}

export function RenpyCodePanel({ doc, documentPath, boardName, appVersion }: StoryCodePanelProps) {
  const { t } = useTranslation();
  const [cueMode, setCueMode] = useState<CueExportMode>(() => defaultCueMode(doc));
  const files = useMemo(() => exportRenpyFiles(doc, { cueMode, ...(appVersion ? { appVersion } : {}) }), [doc, cueMode, appVersion]);
  const [selected, setSelected] = useState<string | null>(null);
  const file = files.find((f) => f.path === selected) ?? files[0]!;
  const action = useStoryExport('renpy', documentPath);
  const bundle = () => ({ files, assets: { copies: planStoryMedia(doc).copies, documentPath, boardName } });
  const several = files.length > 1;
  return (
    <section className="tm-story-code" data-view="renpy">
      <header className="tm-story-code-header">
        <CueModeSelect value={cueMode} onChange={setCueMode} />
        <h2>{several ? t('storyExport.panels.renpyFiles', { count: files.length }) : file.path}</h2>
        <CopyButton text={file.content} label={t(several ? 'storyExport.panels.copyFile' : 'storyExport.panels.copy')} />
      </header>
      <StoryExportControls format="renpy" action={action} bundle={bundle} />
      {several && <FileChips paths={files.map((f) => f.path)} selected={file.path} onSelect={setSelected} />}
      <pre className="tm-story-code-text" tabIndex={0}>{file.content}</pre>
    </section>
  );
}
