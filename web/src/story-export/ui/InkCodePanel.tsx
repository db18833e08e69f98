// The ink story as it would be exported, checked with the ink compiler, with its controls.
import { useEffect, useMemo, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { compileInkFiles } from '../../play/ink/inkCompile';
import { exportInkBundle } from '../inkBundle';
import { defaultCueMode, type CueExportMode } from '../storyCueExport';
import { useStoryExport } from '../useStoryExport';
import { CopyButton, CueModeSelect, FileChips } from './panelParts';
import type { StoryCodePanelProps } from './RenpyCodePanel';
import { StoryExportControls } from './StoryExportControls';

type CompileState = { state: 'checking' } | { state: 'done'; errors: string[] };

export function CompileBadge({ compile }: { compile: CompileState }) {
  const { t } = useTranslation();
  if (compile.state === 'checking') return <span className="tm-ink-compile" data-state="checking">{t('storyExport.panels.checking')}</span>;
  if (compile.errors.length === 0) {
    return (
      <span className="tm-ink-compile" data-state="ok" title={t('storyExport.panels.compilesTitle')}>
        {t('storyExport.panels.compiles')}
      </span>
    );
  }
  return <span className="tm-ink-compile" data-state="errors">{t('storyExport.panels.compileErrors', { count: compile.errors.length })}</span>;
}

export function InkCodePanel({ doc, documentPath, boardName, appVersion }: StoryCodePanelProps) {
  const { t } = useTranslation();
  const [cueMode, setCueMode] = useState<CueExportMode>(() => defaultCueMode(doc));
  const bundle = useMemo(
    () => exportInkBundle(doc, documentPath, boardName, { cueMode, ...(appVersion ? { appVersion } : {}) }),
    [doc, documentPath, boardName, cueMode, appVersion],
  );
  const [compile, setCompile] = useState<CompileState>({ state: 'checking' });
  useEffect(() => {
    let live = true;
    setCompile({ state: 'checking' });
    void compileInkFiles(bundle.scriptFiles, bundle.mainPath).then((outcome) => {
      if (live) setCompile({ state: 'done', errors: outcome.errors });
    });
    return () => {
      live = false;
    };
  }, [bundle]);
  const [selected, setSelected] = useState<string | null>(null);
  const file = bundle.files.find((f) => f.path === selected) ?? bundle.files[0]!;
  const action = useStoryExport('ink', documentPath);
  return (
    <section className="tm-story-code" data-view="ink">
      <header className="tm-story-code-header">
        <CueModeSelect value={cueMode} onChange={setCueMode} />
        <h2>{t('storyExport.panels.inkFiles', { count: bundle.files.length })}</h2>
        <CompileBadge compile={compile} />
        <CopyButton text={file.content} label={t('storyExport.panels.copyFile')} />
      </header>
      <StoryExportControls format="ink" action={action} bundle={() => bundle} />
      <FileChips paths={bundle.files.map((f) => f.path)} selected={file.path} onSelect={setSelected} />
      {(bundle.diagnostics.length > 0 || (compile.state === 'done' && compile.errors.length > 0)) && (
        <ul className="tm-ink-diagnostics" aria-label={t('storyExport.panels.diagnostics')}>
          {bundle.diagnostics.map((d, i) => (
            <li key={`d${i}`} data-severity={d.severity}>
              {d.code}: {d.message}
            </li>
          ))}
          {compile.state === 'done' &&
            compile.errors.map((e, i) => (
              <li key={`e${i}`} data-severity="error">
                {e}
              </li>
            ))}
        </ul>
      )}
      <pre className="tm-story-code-text" tabIndex={0}>{file.content}</pre>
    </section>
  );
}
