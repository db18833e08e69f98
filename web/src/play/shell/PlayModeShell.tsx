// The frame around a playthrough, the same in the play window and in the document window's
// play surface: header, Story Health, the letterboxed stage with the engine in use, the editor.
import { useEffect, useLayoutEffect, useMemo, useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { emitLocal, type DocumentHandle } from '../../bridge';
import { useCommandContribution } from '../../command-palette/contributions';
import type { PaletteCommand } from '../../command-palette/types';
import type { PlayEngine } from '../../document/playModeSettings';
import type { PlayNode } from '../../story/playDocument';
import type { CommentUpdateRequest, PlayRequestAnswer } from '../comments/commentUpdate';
import type { AuthoredNode } from '../editor/authoring';
import type { CardUpdateRequest } from '../editor/cardUpdate';
import { EDITOR_CLOSE_EVENT, languageLabel, PlayEditor } from '../editor/PlayEditor';
import { useWordWrap } from '../editor/wordWrap';
import { InkPlayer } from '../ink/InkPlayer';
import type { RevealMode } from '../navigation';
import { RenpyPlayer } from '../player/RenpyPlayer';
import type { PlayMedia } from '../player/playMedia';
import { computeStoryHealth } from '../storyHealth';
import type { PlayPayload } from './playPayload';
import {
  ASPECT_KEY,
  ENGINE_KEY,
  REVEAL_KEY,
  engineInUse,
  readAspect,
  readEngine,
  readReveal,
  writePreference,
  type StageAspect,
} from './playPreferences';
import { ShellHeader, type PlayView } from './ShellHeader';
import { StageArea } from './StageArea';
import { narrowHeaderBelow } from './stageBox';
import { StoryHealthPanel } from './StoryHealthPanel';
import { InkCodePanel } from '../../story-export/ui/InkCodePanel';
import { JsonCodePanel } from '../../story-export/ui/JsonCodePanel';
import { RenpyCodePanel } from '../../story-export/ui/RenpyCodePanel';
import './playShell.css';

export interface PlayModeShellProps {
  payload: PlayPayload;
  handle?: DocumentHandle | null;
  presentation?: 'window' | 'surface';
  onClose: () => void;
  onRevealCard?: (cardId: string) => void;
  onUpdateComment?: (request: CommentUpdateRequest) => Promise<PlayRequestAnswer>;
  onUpdateCard?: (request: CardUpdateRequest) => Promise<PlayRequestAnswer>;
  onChangeLanguage?: (language: string | null) => Promise<PlayRequestAnswer>;
  media?: PlayMedia;
  /** Told when the play editor opens or closes. */
  onEditorChange?: (open: boolean) => void;
}

function rootFontSize(): number {
  const size = parseFloat(getComputedStyle(document.documentElement).fontSize);
  return Number.isFinite(size) && size > 0 ? size : 16;
}

export function PlayModeShell(props: PlayModeShellProps) {
  const { t } = useTranslation();
  const { payload } = props;
  const doc = payload.document;
  const [preferred, setPreferred] = useState<PlayEngine>(readEngine);
  const [previewEngine, setPreviewEngine] = useState<PlayEngine | null>(null);
  const [aspect, setAspect] = useState<StageAspect>(readAspect);
  const [reveal, setReveal] = useState<RevealMode>(readReveal);
  const [view, setView] = useState<PlayView>('player');
  const [cues, setCues] = useState(doc.settings.storyCuePreferences.showInPlay);
  const [headingsChoice, setHeadingsChoice] = useState<boolean | null>(null);
  const [healthOpen, setHealthOpen] = useState(false);
  const [editor, setEditor] = useState<{ node: PlayNode; lineIndex: number | null } | null>(null);
  const [languageBusy, setLanguageBusy] = useState(false);
  const [languageError, setLanguageError] = useState<string | null>(null);
  const [narrow, setNarrow] = useState(false);
  const [wordWrap, setWordWrap] = useWordWrap();
  const rootRef = useRef<HTMLDivElement | null>(null);

  // A change of the document's own engine switches to it; a header choice is then a preview.
  const documentEngine = doc.settings.engine;
  const [engineShownFor, setEngineShownFor] = useState(documentEngine);
  if (engineShownFor !== documentEngine) {
    setEngineShownFor(documentEngine);
    setPreviewEngine(null);
  }
  const engine = previewEngine ?? engineInUse(documentEngine, preferred);
  const chooseEngine = (next: PlayEngine) => {
    writePreference(ENGINE_KEY, next);
    setPreferred(next);
    setPreviewEngine(documentEngine ? next : null);
  };

  const health = useMemo(() => computeStoryHealth(doc, []), [doc]);
  const anyHeadingShown = doc.nodes.some((n) => n.headingOutline?.showInPlay);
  const headings = headingsChoice ?? anyHeadingShown;

  useLayoutEffect(() => {
    const el = rootRef.current;
    if (!el) return;
    const measure = () => setNarrow(el.clientWidth < narrowHeaderBelow(rootFontSize()));
    measure();
    if (typeof ResizeObserver === 'undefined') return;
    const observer = new ResizeObserver(measure);
    observer.observe(el);
    return () => observer.disconnect();
  }, []);

  const changeLanguage = async (language: string | null) => {
    if (languageBusy || !props.onChangeLanguage) return;
    setLanguageBusy(true);
    setLanguageError(null);
    try {
      const answer = await props.onChangeLanguage(language);
      if (!answer.ok) setLanguageError(answer.message || t('playEditor.errors.translationUnavailable'));
    } catch (error) {
      setLanguageError(error instanceof Error && error.message ? error.message : t('playEditor.errors.translationUnavailable'));
    } finally {
      setLanguageBusy(false);
    }
  };

  const close = () => {
    if (editor) emitLocal(EDITOR_CLOSE_EVENT);
    else props.onClose();
  };
  const closeEditor = () => {
    setEditor(null);
    requestAnimationFrame(() => rootRef.current?.querySelector<HTMLElement>('[data-current-card]')?.focus());
  };
  const editorNode = editor
    ? (doc.nodes.find((n) => n.id === editor.node.id && n.source.cardId === editor.node.source.cardId) ?? editor.node)
    : null;

  const languages = payload.languages.targets.length > 0 || payload.languages.selected ? payload.languages : null;
  useCommandContribution('playMode', (): PaletteCommand[] => {
    const commands: PaletteCommand[] = [
      { id: 'play.editor.wordWrap', title: t('playMode.shell.paletteWordWrap'), section: 'story', isAvailable: () => true, run: () => setWordWrap(!wordWrap) },
      { id: 'play.headings', title: t('playMode.shell.paletteHeadings'), section: 'story', isAvailable: () => true, run: () => setHeadingsChoice(!headings) },
    ];
    if (languages && props.onChangeLanguage) {
      const available = () => !languageBusy && editor === null;
      const entry = (code: string | null): PaletteCommand => ({
        id: `play.language.${code ?? 'source'}`,
        title: `${t('playMode.shell.paletteLanguage')}: ${code ? languageLabel(code) : t('playMode.shell.languageSource')}`,
        section: 'story',
        isAvailable: available,
        run: () => void changeLanguage(code),
      });
      commands.push({
        id: 'play.language',
        title: t('playMode.shell.paletteLanguage'),
        section: 'story',
        isAvailable: available,
        run: () => undefined,
        subCommands: () => [entry(null), ...languages.targets.map(entry)],
      });
    }
    return commands;
  });

  useEffect(() => setLanguageError(null), [payload.languages.selected]);
  const editorOpen = editor !== null;
  const onEditorChange = props.onEditorChange;
  useEffect(() => onEditorChange?.(editorOpen), [editorOpen, onEditorChange]);

  const paused = editor !== null || languageBusy;
  const playerProps = {
    doc,
    documentPath: payload.documentPath,
    handle: props.handle ?? null,
    boardName: payload.boardName,
    showStoryCues: cues,
    showHeadings: headings,
    paused,
    commentsEditable: payload.commentsEditable,
    onEditCard: (nodeId: string, lineIndex: number | null) => {
      const node = doc.nodes.find((n) => n.id === nodeId);
      if (node) setEditor({ node, lineIndex });
    },
    onUpdateComment: props.onUpdateComment,
    onRevealCard: props.onRevealCard,
    media: props.media,
  };

  const codeProps = { doc, documentPath: payload.documentPath, boardName: payload.boardName, appVersion: payload.appVersion };

  return (
    <div className="tm-play-shell" ref={rootRef} data-presentation={props.presentation ?? 'window'} data-narrow={narrow ? '' : undefined}>
      <ShellHeader
        boardName={payload.boardName}
        narrow={narrow}
        languages={languages}
        languageBusy={languageBusy || editor !== null}
        onChangeLanguage={props.onChangeLanguage ? (l) => void changeLanguage(l) : undefined}
        headings={headings}
        onHeadings={setHeadingsChoice}
        cues={cues}
        onCues={setCues}
        view={view}
        onView={setView}
        engine={engine}
        documentEngine={documentEngine}
        onEngine={chooseEngine}
        reveal={reveal}
        onReveal={(mode) => {
          writePreference(REVEAL_KEY, mode);
          setReveal(mode);
        }}
        aspect={aspect}
        onAspect={(a) => {
          writePreference(ASPECT_KEY, a);
          setAspect(a);
        }}
        health={health}
        healthOpen={healthOpen}
        onHealth={() => setHealthOpen((o) => !o)}
        onClose={close}
        inWindow={(props.presentation ?? 'window') === 'window'}
      />
      {languageError && editor === null && <p className="tm-play-language-error" role="alert">{languageError}</p>}
      {healthOpen && !narrow && <StoryHealthPanel report={health} docked={false} onClose={() => setHealthOpen(false)} onRevealCard={props.onRevealCard} />}
      {view !== 'player' && (
        <div className="tm-play-code-view">
          {view === 'json' && <JsonCodePanel {...codeProps} />}
          {view === 'renpy' && <RenpyCodePanel {...codeProps} />}
          {view === 'ink' && <InkCodePanel {...codeProps} />}
        </div>
      )}
      {view === 'player' && <StageArea aspect={aspect}>
        {engine === 'ink' ? (
          <InkPlayer {...playerProps} />
        ) : (
          <RenpyPlayer {...playerProps} revealMode={reveal} onRevealModeChange={(mode) => {
            writePreference(REVEAL_KEY, mode);
            setReveal(mode);
          }} />
        )}
      </StageArea>}
      {healthOpen && narrow && <StoryHealthPanel report={health} docked onClose={() => setHealthOpen(false)} onRevealCard={props.onRevealCard} />}
      {editorNode && editor && (
        <PlayEditor
          node={editorNode as AuthoredNode}
          lineIndex={editor.lineIndex}
          boardName={payload.boardName}
          documentPath={payload.documentPath ?? ''}
          editable={payload.commentsEditable && !!props.onUpdateCard}
          language={payload.languages.selected}
          languages={{ source: payload.languages.source, targets: payload.languages.targets }}
          onChangeLanguage={props.onChangeLanguage}
          onSave={props.onUpdateCard}
          onClose={closeEditor}
        />
      )}
    </div>
  );
}
