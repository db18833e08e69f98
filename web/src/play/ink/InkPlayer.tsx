// The ink engine's player: the story as the ink export plays it, on the same stage, with
// the same sound and the writer's comments, and with choices and variables as ink computes them.
import { useEffect, useMemo, useRef, useState, type MouseEvent } from 'react';
import { useTranslation } from 'react-i18next';
import type { DocumentHandle } from '../../bridge';
import type { PlayDocument, PlayNode, StoryAnnotation } from '../../story/playDocument';
import { valueText } from '../../story/runtime';
import { isTextField } from '../../ui/textFields';
import type { CommentUpdateRequest, PlayRequestAnswer } from '../comments/commentUpdate';
import { blockText, commentAt, documentCommentCount } from '../comments/commentValues';
import { PlayCommentsPanel } from '../comments/PlayCommentsPanel';
import { mapNodeIds, nodeMapOf } from '../playerState';
import { InlineCommentsPanel } from '../player/InlineCommentsPanel';
import { Annotation, visibleAnnotations } from '../player/PlayerBlocks';
import { PlayerAudio } from '../player/playerAudio';
import { defaultPlayMedia, type MediaPlace, type PlayMedia } from '../player/playMedia';
import { PlayerStage } from '../player/PlayerStage';
import { stageMetrics, textboxTopPercent } from '../player/stageMetrics';
import '../player/player.css';
import { inkCueOffset } from './inkCueOffsets';
import type { InkStep } from './inkSession';
import { useInkPlayback } from './useInkPlayback';

export interface InkPlayerProps {
  doc: PlayDocument;
  documentPath: string | null;
  handle?: DocumentHandle | null;
  boardName: string;
  showStoryCues?: boolean;
  showHeadings?: boolean;
  paused?: boolean;
  commentsEditable?: boolean;
  onEditCard?: (nodeId: string, lineIndex: number | null) => void;
  onUpdateComment?: (request: CommentUpdateRequest) => Promise<PlayRequestAnswer>;
  onRevealCard?: (cardId: string) => void;
  media?: PlayMedia;
}

const refuseComment = async (request: CommentUpdateRequest): Promise<PlayRequestAnswer> => ({ requestId: request.requestId, ok: false });

function ownedElsewhere(event: KeyboardEvent): boolean {
  const target = event.target;
  if (!(target instanceof Element)) return false;
  if (target.closest('[role="dialog"], [role="alertdialog"], [role="menu"], [role="listbox"]')) return true;
  if (isTextField(target) || target instanceof HTMLSelectElement) return true;
  return target instanceof HTMLButtonElement && (event.key === ' ' || event.key === 'Enter' || event.key === 'Tab');
}

function StepText(props: { doc: PlayDocument; step: InkStep; node: PlayNode | null; passed: PlayNode[]; filter: { cues: boolean; headings: boolean } }) {
  const { doc, step, node, filter } = props;
  const leading: StoryAnnotation[] = [
    ...props.passed.flatMap((p) => visibleAnnotations(p, filter)),
    ...(node ? visibleAnnotations(node, filter).filter((a) => !a.inline) : []),
  ];
  const inline = node ? visibleAnnotations(node, filter).filter((a) => a.inline) : [];
  return (
    <>
      {leading.map((a, i) => <Annotation key={`a${i}`} doc={doc} annotation={a} />)}
      {step.content.map((block, i) => {
        const text = block.type === 'say' || block.type === 'narration' ? block.text : '';
        const source = node?.content[i];
        const cues = inline
          .filter((a) => a.beforeContentIndex === i && a.inlineOffset !== undefined)
          .map((a) => ({ a, at: inkCueOffset(a.inlineOffset!, blockText(source), text) }))
          .sort((x, y) => x.at - y.at);
        const parts: (string | StoryAnnotation)[] = [];
        let at = 0;
        for (const cue of cues) {
          parts.push(text.slice(at, cue.at), cue.a);
          at = cue.at;
        }
        parts.push(text.slice(at));
        const speaker = block.type === 'say' ? (doc.characters[block.character]?.displayName ?? block.character) : null;
        return (
          <p key={i} className="tm-play-line" data-speaker={speaker ?? undefined}>
            {parts.map((part, j) => (typeof part === 'string' ? <span key={j}>{part}</span> : <Annotation key={j} doc={doc} annotation={part} />))}
          </p>
        );
      })}
    </>
  );
}

export function InkPlayer(props: InkPlayerProps) {
  const { t } = useTranslation();
  const { doc } = props;
  const media = useMemo(() => props.media ?? defaultPlayMedia(), [props.media]);
  const ink = useInkPlayback(doc);
  const [endConfirmed, setEndConfirmed] = useState(false);
  const [highlight, setHighlight] = useState(0);
  const [varsOpen, setVarsOpen] = useState(false);
  const [inlineOpen, setInlineOpen] = useState(false);
  const [commentsOpen, setCommentsOpen] = useState(false);

  const running = ink.running;
  const session = running?.session ?? null;
  const view = session?.state ?? null;
  const step = view ? (view.steps[view.index] ?? null) : null;
  const nodes = useMemo(() => nodeMapOf(doc), [doc]);
  const idMap = useMemo(() => (running && running.doc !== doc ? mapNodeIds(running.doc, doc) : null), [running, doc]);
  const lookUp = (id: string | null): PlayNode | null => {
    if (id === null) return null;
    return nodes.get(id) ?? (idMap?.get(id) ? (nodes.get(idMap.get(id)!) ?? null) : null);
  };
  const node = lookUp(step?.nodeId ?? null);
  const blocked = !!props.paused || ink.compiling || ink.alert !== null;
  const hasContent = (step?.content.length ?? 0) > 0;
  const ended = !!view?.ended && (!hasContent || endConfirmed);
  const canFinish = !!view?.ended && hasContent && !endConfirmed;
  const choices = ended ? [] : (view?.choices ?? []);

  const act = (move: () => void) => {
    if (blocked || !session) return;
    move();
    ink.touch();
  };
  const advance = () =>
    act(() => {
      if (ended) return;
      if (canFinish) setEndConfirmed(true);
      else session!.advance();
    });
  const back = () =>
    act(() => {
      if (ended && hasContent) setEndConfirmed(false);
      else {
        setEndConfirmed(false);
        session!.stepBack();
      }
    });
  const choose = (index: number) =>
    act(() => {
      setHighlight(0);
      session!.choose(index);
    });

  // Sound follows the step's snapshot; one-shots only when the reader moves on.
  const place: MediaPlace = { documentPath: props.documentPath ?? '', handle: props.handle ?? null, boardName: props.boardName };
  const audio = useRef<PlayerAudio | null>(null);
  const hasPath = props.documentPath !== null && props.documentPath !== '';
  useEffect(() => {
    if (!hasPath) return;
    const made = new PlayerAudio(media, doc, place);
    audio.current = made;
    return () => {
      made.dispose();
      if (audio.current === made) audio.current = null;
    };
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [media, hasPath]);
  audio.current?.update(doc, place);
  const channelsKey = step ? JSON.stringify(step.snapshot.channels) : '';
  useEffect(() => {
    if (step) audio.current?.syncChannels(step.snapshot);
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [channelsKey, hasPath, media]);
  const lastIndex = useRef(-1);
  const index = view?.index ?? -1;
  useEffect(() => {
    if (index > lastIndex.current && step) audio.current?.playOneShots({ directives: step.oneShots } as unknown as PlayNode);
    lastIndex.current = index;
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [index, step]);

  const keys = useRef<(event: KeyboardEvent) => void>(() => undefined);
  keys.current = (event: KeyboardEvent) => {
    if (blocked || event.defaultPrevented || ownedElsewhere(event)) return;
    if (choices.length > 0) {
      const at = Math.min(highlight, choices.length - 1);
      if (event.key === 'ArrowDown' || event.key === 'Tab') setHighlight((at + 1) % choices.length);
      else if (event.key === 'ArrowUp') setHighlight((at - 1 + choices.length) % choices.length);
      else if (event.key === 'Enter' || event.key === ' ') choose(choices[at]!.index);
      else return;
    } else if (event.key === 'ArrowRight' || event.key === ' ' || event.key === 'Enter') advance();
    else if (event.key === 'ArrowLeft') back();
    else return;
    event.preventDefault();
  };
  useEffect(() => {
    const onKey = (event: KeyboardEvent) => keys.current(event);
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, []);

  if (!session || !view || !step) {
    return (
      <div className="tm-play-player">
        {ink.firstErrors ? (
          <div className="tm-play-ink-failed" role="alert">
            <p>{t('playMode.ink.failed')}</p>
            <ul>{ink.firstErrors.map((e, i) => <li key={i}>{e}</li>)}</ul>
          </div>
        ) : (
          <p className="tm-play-ink-compiling">{t('playMode.ink.compiling')}</p>
        )}
      </div>
    );
  }

  const metrics = stageMetrics(doc.gui);
  const top = textboxTopPercent(metrics.textboxHeight, metrics.textboxYAlign);
  const filter = { cues: props.showStoryCues ?? doc.settings.storyCuePreferences.showInPlay, headings: props.showHeadings ?? (node?.headingOutline?.showInPlay ?? false) };
  const passed = step.passedNodeIds.map((id) => lookUp(id)).filter((n): n is PlayNode => n !== null);
  const variables = step.snapshot.variables;
  const variableNames = Object.keys(variables);
  const speakers = [...new Set(step.content.flatMap((b) => (b.type === 'say' ? [b.character] : [])))];
  const speaker = speakers.length === 1 ? speakers[0]! : null;
  const hasComment = node ? commentAt(node, null) !== null : false;
  const commentCount = documentCommentCount(doc);
  const nodeWarnings = node ? doc.warnings.filter((w) => w.nodeId === node.id) : [];
  const canGoOn = !ended && (canFinish || session.canAdvance || session.canStepForward);
  const title = (node as (PlayNode & { authoring?: { title?: string } }) | null)?.authoring?.title || node?.label || node?.id || '';
  const onStageClick = (event: MouseEvent) => {
    if ((event.target as Element).closest('button, a, input, textarea, select')) return;
    if (choices.length === 0) advance();
  };
  const onStageContext = (event: MouseEvent) => {
    event.preventDefault();
    back();
  };

  return (
    <div className="tm-play-player tm-play-ink" data-paused={blocked ? '' : undefined}>
      <div className="tm-play-toolbar" role="toolbar" aria-label={t('playMode.player.toolbar')}>
        <button type="button" title={t('playMode.ink.backTitle')} aria-label={t('playMode.ink.backTitle')}
          disabled={!(session.canStepBack || (ended && hasContent))} onClick={back}>←</button>
        <button type="button" title={t('playMode.ink.advanceTitle')} aria-label={t('playMode.ink.advanceTitle')}
          disabled={!canGoOn || choices.length > 0} onClick={advance}>→</button>
        <button type="button" title={t('playMode.ink.varsTitle')} aria-pressed={varsOpen} onClick={() => setVarsOpen((v) => !v)}>
          {t('playMode.ink.vars')}
        </button>
        <button type="button" aria-pressed={inlineOpen} onClick={() => setInlineOpen((v) => !v)}>
          {`// ${t('playMode.inlineComments.button')}`}
        </button>
        <button type="button" aria-pressed={commentsOpen} data-has-comment={hasComment ? '' : undefined} onClick={() => setCommentsOpen((v) => !v)}>
          {`◆ ${commentCount > 0 ? t('playMode.player.comments', { count: commentCount }) : t('playMode.player.comment')}`}
        </button>
        {props.onEditCard && node && (
          <button type="button" aria-haspopup="dialog" data-current-card="" aria-label={`${t('playMode.player.editCurrent')}: ${title}`}
            onClick={() => props.onEditCard!(node.id, null)}>{`▤ ${title}`}</button>
        )}
        {nodeWarnings.length > 0 && <span className="tm-play-badge">{t('playMode.ink.warnings', { count: nodeWarnings.length })}</span>}
      </div>

      {ink.notice && (
        <div className="tm-play-notice" role="status">
          <span>{t('playMode.player.resumedEarlier')}</span>
          <button type="button" aria-label={t('playMode.player.closeNotice')} onClick={ink.dismissNotice}>×</button>
        </div>
      )}
      {ink.alert && (
        <div className="tm-play-notice tm-play-alert" role="alert">
          {ink.alert.kind === 'restart' ? (
            <>
              <span>{t('playMode.ink.restartAlert')}</span>
              <button type="button" onClick={() => { setEndConfirmed(false); ink.restartWithChanges(); }}>{t('playMode.ink.restartWithChanges')}</button>
            </>
          ) : (
            <>
              <span>{t('playMode.ink.compileAlert')}</span>
              <ul>{ink.alert.errors.map((e, i) => <li key={i}>{e}</li>)}</ul>
            </>
          )}
        </div>
      )}

      <div className="tm-play-stage" onClick={onStageClick} onContextMenu={onStageContext} data-testid="play-stage">
        <PlayerStage doc={doc} snapshot={step.snapshot} media={media} place={place} speaker={speaker} />
        <span className="tm-play-ink-badge">{t('playMode.ink.badge')}</span>
        <div className="tm-play-choices" style={{ top: '6%', bottom: `${100 - top}%` }}>
          {ended && (
            <div className="tm-play-end">
              <p className="tm-play-end-title">{t('playMode.player.theEnd')}</p>
            </div>
          )}
          {choices.length > 0 && (
            <div className="tm-play-menu" role="group" aria-label={t('playMode.player.choices')}>
              {choices.map((choice, i) => (
                <button key={`${choice.index}:${choice.text}`} type="button" className="tm-play-choice"
                  data-highlighted={i === Math.min(highlight, choices.length - 1) ? '' : undefined}
                  onMouseEnter={() => setHighlight(i)} onClick={() => choose(choice.index)}>{choice.text}</button>
              ))}
            </div>
          )}
        </div>
        {!ended && speaker !== null && (
          <div className="tm-play-nameplate" style={{ left: `${metrics.dialogueX * 100}%`, bottom: `${100 - top}%` }}>
            {doc.characters[speaker]?.displayName ?? speaker}
          </div>
        )}
        {!ended && (
          <div className="tm-play-textbox" style={{ top: `${top}%`, height: `${metrics.textboxHeight * 100}%` }} data-testid="play-textbox">
            <div className="tm-play-text">
              <StepText doc={doc} step={step} node={node} passed={passed} filter={filter} />
            </div>
            {canGoOn && choices.length === 0 && <span className="tm-play-advance" aria-hidden="true">▸</span>}
          </div>
        )}
        {view.runtimeErrors.length > 0 && (
          <ul className="tm-play-ink-errors" aria-label={t('playMode.ink.runtimeErrors')}>
            {view.runtimeErrors.slice(0, 3).map((e, i) => <li key={i}>{e}</li>)}
          </ul>
        )}
      </div>

      {varsOpen && (
        <div className="tm-play-panel tm-play-vars" role="region" aria-label={t('playMode.ink.variables')}>
          <div className="tm-play-panel-head">
            <span>{t('playMode.ink.variables')}</span>
            <button type="button" aria-label={t('playMode.player.closeVariables')} onClick={() => setVarsOpen(false)}>×</button>
          </div>
          {variableNames.length === 0 ? (
            <p>{t('playMode.ink.noVariables')}</p>
          ) : (
            <table>
              <tbody>{variableNames.map((name) => <tr key={name}><td>{name}</td><td>{valueText(variables[name]!)}</td></tr>)}</tbody>
            </table>
          )}
        </div>
      )}
      {inlineOpen && node && <InlineCommentsPanel node={node} onClose={() => setInlineOpen(false)} />}
      {node && commentsOpen && (
        <PlayCommentsPanel
          doc={doc}
          documentPath={props.documentPath ?? ''}
          boardName={props.boardName}
          node={node}
          lineIndex={null}
          editable={(props.commentsEditable ?? false) && !!props.onUpdateComment}
          onClose={() => setCommentsOpen(false)}
          onUpdateComment={props.onUpdateComment ?? refuseComment}
          onRevealCard={props.onRevealCard}
          onPlayFromHere={(nodeId) => {
            const knot = running?.knotNames[nodeId];
            if (!knot || blocked) return;
            session.restartAtKnot(knot);
            setEndConfirmed(false);
            setCommentsOpen(false);
            setVarsOpen(false);
            ink.touch();
          }}
        />
      )}
    </div>
  );
}
