// The visual-novel player: one beat at a time on a stage, revealed line by line or whole, menus
// for choices, sound on named channels, and the writer's tools around it.
import { useEffect, useLayoutEffect, useMemo, useRef, useState, type MouseEvent, type PointerEvent } from 'react';
import { useTranslation } from 'react-i18next';
import type { DocumentHandle } from '../../bridge';
import type { PlayChoice, PlayDocument, PlayNode } from '../../story/playDocument';
import { interpolateVariables, isEnded, valueText } from '../../story/runtime';
import { isTextField } from '../../ui/textFields';
import type { CommentUpdateRequest, PlayRequestAnswer } from '../comments/commentUpdate';
import { blockText, commentAt, documentCommentCount } from '../comments/commentValues';
import { PlayCommentsPanel } from '../comments/PlayCommentsPanel';
import {
  advance,
  back,
  backToBranch,
  choose,
  currentNode,
  currentSteps,
  finishGate,
  forwardToNextHalt,
  linesRemain,
  playContext,
  playFromHere,
  restart,
  startSession,
  type PlayContext,
  type PlaySession,
  type RevealMode,
} from '../navigation';
import { mapLineIndex, mapNodeIds, nodeIdentity, nodeMapOf, remapPlayerState } from '../playerState';
import { useSharedCodeExpanded } from './codeView';
import { InlineCommentsPanel } from './InlineCommentsPanel';
import { Markup } from './markup';
import { PlayerBlocks, visibleAnnotations } from './PlayerBlocks';
import { PlayerAudio } from './playerAudio';
import { defaultPlayMedia, type MediaPlace, type PlayMedia } from './playMedia';
import { PlayerStage } from './PlayerStage';
import { draggedTextboxHeight, stageMetrics, textboxTopPercent } from './stageMetrics';
import './player.css';

/** The play editor's data on a node, when the payload carries it. */
interface Authored {
  authoring?: { title?: string };
}

export interface RenpyPlayerProps {
  doc: PlayDocument;
  /** The played document's path; without one there is no sound. */
  documentPath: string | null;
  handle?: DocumentHandle | null;
  boardName: string;
  revealMode: RevealMode;
  onRevealModeChange?: (mode: RevealMode) => void;
  /** Undefined: as each node says. */
  showStoryCues?: boolean;
  showHeadings?: boolean;
  /** The player is inert (the play editor is open or a language change runs). */
  paused?: boolean;
  commentsEditable?: boolean;
  onEditCard?: (nodeId: string, lineIndex: number | null) => void;
  /** Sends a comment change to the document window; without it the comments cannot be saved. */
  onUpdateComment?: (request: CommentUpdateRequest) => Promise<PlayRequestAnswer>;
  onRevealCard?: (cardId: string) => void;
  media?: PlayMedia;
}

const refuseComment = async (request: CommentUpdateRequest): Promise<PlayRequestAnswer> => ({ requestId: request.requestId, ok: false });

function revealKey(session: PlaySession): string {
  return `${session.state.history[session.state.index]?.nodeId ?? ''}::${session.revealMode}`;
}

function fullyRevealedCount(node: PlayNode | null): number {
  return Math.max(node?.content.length ?? 0, 1);
}

/** The session carried over to a new revision of the document, and whether the place was lost. */
function carryOver(session: PlaySession, previous: PlayContext, next: PlayContext): { session: PlaySession; lost: boolean } {
  const before = currentNode(session, previous);
  const state = remapPlayerState(session.state, next.doc, next.nodes, previous.doc);
  const moved: PlaySession = { ...session, state };
  const after = currentNode(moved, next);
  if (!after) return { session: { ...moved, revealed: 1, endConfirmed: false }, lost: before !== null };
  if (before && nodeIdentity(before) === nodeIdentity(after)) {
    return { session: { ...moved, revealed: mapLineIndex(before, after, session.revealed - 1) + 1 }, lost: false };
  }
  const lost = before !== null && mapNodeIds(previous.doc, next.doc).get(before.id) !== after.id;
  return { session: { ...moved, revealed: fullyRevealedCount(after), endConfirmed: false }, lost };
}

// Keys belong to whatever the reader is typing or choosing in.
function ownedElsewhere(event: KeyboardEvent): boolean {
  const target = event.target;
  if (!(target instanceof Element)) return false;
  if (target.closest('[role="dialog"], [role="alertdialog"], [role="menu"], [role="listbox"]')) return true;
  if (isTextField(target)) return true;
  return target instanceof HTMLButtonElement && (event.key === ' ' || event.key === 'Enter' || event.key === 'Tab');
}

export function RenpyPlayer(props: RenpyPlayerProps) {
  const { t } = useTranslation();
  const { doc, revealMode } = props;
  const media = useMemo(() => props.media ?? defaultPlayMedia(), [props.media]);
  const ctx = useMemo(() => playContext(doc, nodeMapOf(doc)), [doc]);

  const [shownCtx, setShownCtx] = useState(ctx);
  const [session, setSession] = useState<PlaySession>(() => startSession(ctx, revealMode));
  const [modeShown, setModeShown] = useState(revealMode);
  const [lostPlace, setLostPlace] = useState(false);
  const [highlight, setHighlight] = useState(0);
  const [keyShown, setKeyShown] = useState(() => revealKey(session));
  const [varsOpen, setVarsOpen] = useState(false);
  const [warningsOpen, setWarningsOpen] = useState(false);
  const [inlineOpen, setInlineOpen] = useState(false);
  const [commentsOpen, setCommentsOpen] = useState(false);
  const [textboxHeight, setTextboxHeight] = useState<number | null>(null);
  const [codeExpanded, setCodeExpanded] = useSharedCodeExpanded();

  // A new revision of the document: keep the reader's place where it survives.
  let current = session;
  if (shownCtx !== ctx) {
    const carried = carryOver(session, shownCtx, ctx);
    current = carried.session;
    setShownCtx(ctx);
    setSession(current);
    setWarningsOpen(false);
    if (carried.lost) setLostPlace(true);
    setKeyShown(revealKey(current));
  }
  if (modeShown !== revealMode) {
    setModeShown(revealMode);
    // A mode the player switched to itself (playing from a line) is already in place.
    if (current.revealMode !== revealMode) {
      current = { ...current, revealMode, revealed: 1 };
      setSession(current);
    }
  }
  if (revealKey(current) !== keyShown) {
    setKeyShown(revealKey(current));
    setHighlight(0);
  }

  const node = currentNode(current, ctx);
  const snapshot = current.state.history[current.state.index] ?? null;
  const variables = snapshot?.variables ?? {};
  const total = node?.content.length ?? 0;
  const gate = finishGate(current, ctx);
  const remain = linesRemain(current, ctx);
  const steps = currentSteps(current, ctx);
  const menuSteps = steps.filter((s) => s.kind === 'menu');
  const laterHistory = current.state.index < current.state.history.length - 1;
  const ended = gate.ended;
  const nodeEnded = node ? isEnded(node, variables, ctx.nodes) : true;
  const showMenu = !ended && !remain && menuSteps.length > 0;
  const deadEnd = node !== null && !ended && !nodeEnded && steps.length === 0 && !remain && !laterHistory;
  const canAdvance =
    node !== null && !ended && (remain || gate.canFinish || laterHistory || (steps.some((s) => s.kind === 'continue') && menuSteps.length === 0));
  const canBack = (ended && total > 0) || (current.revealMode === 'lines' && current.revealed > 1) || current.state.index > 0;
  const shownIndex = Math.min(Math.max(current.revealed, 1), Math.max(total, 1)) - 1;
  const shown = current.revealMode === 'lines' ? (total > 0 ? [shownIndex] : []) : node ? node.content.map((_, i) => i) : [];
  const lineIndex = current.revealMode === 'lines' && total > 0 ? shownIndex : null;

  // While paused (the editor is open, a language is changing) the player takes no input.
  const move = (next: () => PlaySession) => {
    if (!props.paused) setSession(next());
  };
  const actions = {
    advance: () => move(() => advance(current, ctx)),
    back: () => move(() => back(current, ctx)),
    forward: () => move(() => forwardToNextHalt(current, ctx)),
    backToBranch: () => move(() => backToBranch(current, ctx)),
    restart: () => move(() => restart(current, ctx)),
    choose: (choice: PlayChoice) => move(() => choose(current, ctx, choice)),
  };

  // Sound follows the snapshot; one-shots only when the reader moves on.
  const place: MediaPlace = { documentPath: props.documentPath ?? '', handle: props.handle ?? null, boardName: props.boardName };
  const audio = useRef<PlayerAudio | null>(null);
  const lastIndex = useRef(-1);
  const hasPath = props.documentPath !== null && props.documentPath !== '';
  useEffect(() => {
    if (!hasPath) return;
    const made = new PlayerAudio(media, ctx.doc, place);
    audio.current = made;
    return () => {
      made.dispose();
      if (audio.current === made) audio.current = null;
    };
    // Made once per media; later documents reach it through update().
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [media, hasPath]);
  audio.current?.update(ctx.doc, place);
  const channelsKey = snapshot ? JSON.stringify(snapshot.channels) : '';
  useEffect(() => {
    if (snapshot) audio.current?.syncChannels(snapshot);
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [channelsKey, hasPath, media]);
  const index = current.state.index;
  useEffect(() => {
    if (index > lastIndex.current && node) audio.current?.playOneShots(node);
    lastIndex.current = index;
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [index, current.state.history]);

  // The window's keys, while the player is live.
  const keys = useRef<(event: KeyboardEvent) => void>(() => undefined);
  keys.current = (event: KeyboardEvent) => {
    if (props.paused || event.metaKey || event.ctrlKey || event.altKey || event.defaultPrevented) return;
    if (ownedElsewhere(event)) return;
    if (showMenu) {
      const count = menuSteps.length;
      const at = Math.min(highlight, count - 1);
      if (event.key === 'ArrowDown' || (event.key === 'Tab' && !event.shiftKey)) setHighlight((at + 1) % count);
      else if (event.key === 'ArrowUp' || (event.key === 'Tab' && event.shiftKey)) setHighlight((at - 1 + count) % count);
      else if (event.key === 'Enter' || event.key === ' ') actions.choose(menuSteps[at]!);
      else return;
      event.preventDefault();
      return;
    }
    switch (event.key) {
      case 'ArrowLeft':
        actions.back();
        break;
      case 'ArrowRight':
      case ' ':
      case 'Enter':
        actions.advance();
        break;
      case 'ArrowUp':
        actions.forward();
        break;
      case 'ArrowDown':
        actions.backToBranch();
        break;
      default:
        return;
    }
    event.preventDefault();
  };
  useEffect(() => {
    const onKey = (event: KeyboardEvent) => keys.current(event);
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, []);

  // The textbox turns red while its text does not fit; each new text starts at its top.
  const textRef = useRef<HTMLDivElement | null>(null);
  const [overflowing, setOverflowing] = useState(false);
  const shownKey = `${revealKey(current)}#${current.revealed}#${JSON.stringify(node?.content ?? null)}`;
  useLayoutEffect(() => {
    const el = textRef.current;
    if (!el) return;
    el.scrollTop = 0;
    setOverflowing(el.scrollHeight - el.clientHeight > 1);
  }, [shownKey]);

  const stageRef = useRef<HTMLDivElement | null>(null);
  const onDragTop = (event: PointerEvent<HTMLDivElement>) => {
    event.preventDefault();
    event.stopPropagation();
    const stage = stageRef.current;
    if (!stage) return;
    const move = (e: globalThis.PointerEvent) => {
      const rect = stage.getBoundingClientRect();
      setTextboxHeight(draggedTextboxHeight(e.clientY, rect.top, rect.height));
    };
    const up = () => {
      window.removeEventListener('pointermove', move);
      window.removeEventListener('pointerup', up);
    };
    window.addEventListener('pointermove', move);
    window.addEventListener('pointerup', up);
  };

  if (doc.story.entryNodeId === null || !ctx.nodes.has(doc.story.entryNodeId)) {
    return (
      <div className="tm-play-player">
        <p className="tm-play-no-entry">
          {t('playMode.player.noEntryBefore')}
          <code>::#type/start</code>
          {t('playMode.player.noEntryAfter')}
        </p>
      </div>
    );
  }

  const metrics = stageMetrics(doc.gui);
  const height = current.revealMode === 'beat' && textboxHeight !== null ? textboxHeight : metrics.textboxHeight;
  const top = textboxTopPercent(height, metrics.textboxYAlign);
  const cuesShown = props.showStoryCues ?? doc.settings.storyCuePreferences.showInPlay;
  const headingsShown = props.showHeadings ?? (node?.headingOutline?.showInPlay ?? false);
  const filter = { cues: cuesShown, headings: headingsShown };
  const leading =
    current.revealMode === 'lines' && shownIndex > 0
      ? []
      : (snapshot?.storyCueNodeIds ?? []).flatMap((id) => {
          const passed = ctx.nodes.get(id);
          return passed ? visibleAnnotations(passed, filter) : [];
        });
  const hasAnnotations = leading.length > 0 || (node ? visibleAnnotations(node, filter).length > 0 : false);
  const speakers = [...new Set(shown.flatMap((i) => {
    const block = node?.content[i];
    return block?.type === 'say' ? [block.character] : [];
  }))];
  const speaker = speakers.length === 1 ? speakers[0]! : null;
  const hasComment = node ? commentAt(node, lineIndex) !== null : false;
  const commentCount = documentCommentCount(doc);
  const inlineCount = node?.inlineComments?.length ?? 0;
  const nodeWarnings = node ? doc.warnings.filter((w) => w.nodeId === node.id) : [];
  const variableNames = Object.keys(variables);
  const title = (node as (PlayNode & Authored) | null)?.authoring?.title || node?.label || node?.id || '';
  const lineTextShown = lineIndex !== null && node ? blockText(node.content[lineIndex]) : '';
  const editName =
    `${t('playMode.player.editCurrent')}: ${props.boardName} / ${node?.source.columnName ?? ''} / ${title}` +
    (lineTextShown ? ` · ${lineTextShown}` : '');
  const commentTitle = lineIndex !== null
    ? t(hasComment ? 'playMode.player.openLineComment' : 'playMode.player.addLineComment')
    : t(hasComment ? 'playMode.player.openBeatComment' : 'playMode.player.addBeatComment');
  const menuAt = Math.min(highlight, Math.max(menuSteps.length - 1, 0));
  const showTextbox = node !== null && (!ended || hasAnnotations);
  const renpyOnly = node?.choices.some((c) => !!ctx.nodes.get(c.target)?.renpyGuard) ?? false;

  const onStageClick = (event: MouseEvent) => {
    if (props.paused || (event.target as Element).closest('button, a, input, textarea, select')) return;
    if (showMenu) return;
    actions.advance();
  };
  const onStageContext = (event: MouseEvent) => {
    event.preventDefault();
    if (!props.paused) actions.back();
  };

  const textColumn = {
    marginLeft: `${Math.max(0, ((metrics.dialogueX - 0.04) / 0.92) * 100)}%`,
    width: `${(metrics.dialogueWidth / 0.92) * 100}%`,
  };

  return (
    <div className="tm-play-player" data-paused={props.paused ? '' : undefined}>
      <div className="tm-play-toolbar" role="toolbar" aria-label={t('playMode.player.toolbar')}>
        <button type="button" title={t('playMode.player.backToBranchTitle')} aria-label={t('playMode.player.backToBranchTitle')}
          disabled={current.state.index <= 0} onClick={actions.backToBranch}>⇤</button>
        <button type="button" title={t('playMode.player.backTitle')} aria-label={t('playMode.player.backTitle')}
          disabled={!canBack} onClick={actions.back}>←</button>
        <button type="button" title={t('playMode.player.advanceTitle')} aria-label={t('playMode.player.advanceTitle')}
          disabled={!canAdvance} onClick={actions.advance}>→</button>
        <button type="button" title={t('playMode.player.forwardTitle')} aria-label={t('playMode.player.forwardTitle')}
          disabled={nodeEnded} onClick={actions.forward}>⇥</button>
        <button type="button" onClick={actions.restart}>{t('playMode.player.restart')}</button>
        {variableNames.length > 0 && (
          <button type="button" aria-pressed={varsOpen} onClick={() => setVarsOpen((v) => !v)}>
            {t('playMode.player.vars', { count: variableNames.length })}
          </button>
        )}
        <button type="button" aria-pressed={inlineOpen} onClick={() => setInlineOpen((v) => !v)}
          title={inlineCount > 0 ? t('playMode.inlineComments.titleCount', { count: inlineCount }) : t('playMode.inlineComments.none')}>
          {`// ${t('playMode.inlineComments.button')}${inlineCount > 0 ? ` (${inlineCount})` : ''}`}
        </button>
        <button type="button" aria-pressed={commentsOpen} title={commentTitle} data-has-comment={hasComment ? '' : undefined}
          className={hasComment ? 'tm-play-highlighted' : undefined} onClick={() => setCommentsOpen((v) => !v)}>
          {`◆ ${commentCount > 0 ? t('playMode.player.comments', { count: commentCount }) : t('playMode.player.comment')}`}
        </button>
        {nodeWarnings.length > 0 && (
          <button type="button" aria-pressed={warningsOpen} onClick={() => setWarningsOpen((v) => !v)}>
            {t('playMode.player.warnings', { count: nodeWarnings.length })}
          </button>
        )}
        {props.onEditCard && node && (
          <button type="button" aria-haspopup="dialog" aria-label={editName} data-current-card=""
            onClick={() => props.onEditCard!(node.id, lineIndex)}>
            {`▤ ${title}${current.revealMode === 'lines' && total > 0 ? ` · ${t('playMode.player.lineOf', { current: shownIndex + 1, total })}` : ''}`}
          </button>
        )}
      </div>

      {lostPlace && (
        <div className="tm-play-notice" role="status">
          <span>{t('playMode.player.resumedEarlier')}</span>
          <button type="button" aria-label={t('playMode.player.closeNotice')} onClick={() => setLostPlace(false)}>×</button>
        </div>
      )}

      <div className="tm-play-stage" ref={stageRef} onClick={onStageClick} onContextMenu={onStageContext} data-testid="play-stage">
        {snapshot && <PlayerStage doc={doc} snapshot={snapshot} media={media} place={place} speaker={speaker} />}

        <div className="tm-play-choices" style={{ top: '6%', bottom: `${100 - top}%` }}>
          {ended && (
            <div className="tm-play-end">
              <p className="tm-play-end-title">{t('playMode.player.theEnd')}</p>
              <button type="button" onClick={actions.restart}>{t('playMode.player.restart')}</button>
            </div>
          )}
          {showMenu && (
            <div className="tm-play-menu" role="group" aria-label={t('playMode.player.choices')}>
              {menuSteps.map((choice, i) => (
                <button key={`${choice.target}:${i}`} type="button" className="tm-play-choice"
                  data-highlighted={i === menuAt ? '' : undefined} aria-current={i === menuAt ? 'true' : undefined}
                  onMouseEnter={() => setHighlight(i)} onClick={() => actions.choose(choice)}>
                  <Markup text={interpolateVariables(choice.text, variables)} />
                </button>
              ))}
            </div>
          )}
          {deadEnd && (
            <div className="tm-play-dead-end">
              {renpyOnly && (
                <div className="tm-play-dead-end-note" role="note">
                  <strong>{t('playMode.player.deadEndTitle')}</strong>
                  <p>{t('playMode.player.deadEndText')}</p>
                </div>
              )}
              <button type="button" onClick={actions.restart}>{t('playMode.player.restart')}</button>
            </div>
          )}
        </div>

        {showTextbox && node && speaker !== null && (
          <div className="tm-play-nameplate" style={{ left: `${metrics.dialogueX * 100}%`, bottom: `${100 - top}%` }}>
            {doc.characters[speaker]?.displayName ?? speaker}
          </div>
        )}
        {showTextbox && node && (
          <div
            className={`tm-play-textbox${overflowing ? ' tm-play-overflow' : ''}${hasComment && !commentsOpen ? ' tm-play-commented' : ''}`}
            style={{ top: `${top}%`, height: `${height * 100}%` }}
            data-testid="play-textbox"
          >
            {current.revealMode === 'beat' && (
              <div className="tm-play-resize" title={t('playMode.player.dragTextbox')} onPointerDown={onDragTop} />
            )}
            <div className="tm-play-text" ref={textRef}>
              <div style={textColumn}>
                {node.label && <div className="tm-play-label">{node.label}</div>}
                <PlayerBlocks
                  doc={doc} node={node} shown={shown} leading={leading} filter={filter} variables={variables}
                  speaker={speaker} media={media} place={place} codeExpanded={codeExpanded} onToggleCode={setCodeExpanded}
                />
              </div>
            </div>
            {canAdvance && <span className="tm-play-advance" aria-hidden="true">▸</span>}
          </div>
        )}
      </div>

      {varsOpen && variableNames.length > 0 && (
        <div className="tm-play-panel tm-play-vars" role="region" aria-label={t('playMode.player.variables')}>
          <div className="tm-play-panel-head">
            <span>{t('playMode.player.variables')}</span>
            <button type="button" aria-label={t('playMode.player.closeVariables')} onClick={() => setVarsOpen(false)}>×</button>
          </div>
          <table>
            <tbody>
              {variableNames.map((name) => (
                <tr key={name}><td>{name}</td><td>{valueText(variables[name]!)}</td></tr>
              ))}
            </tbody>
          </table>
        </div>
      )}
      {warningsOpen && nodeWarnings.length > 0 && (
        <ul className="tm-play-panel tm-play-warnings" aria-label={t('playMode.player.warningsTitle')}>
          {nodeWarnings.map((w, i) => <li key={i}>{`${w.code} — ${w.message}`}</li>)}
        </ul>
      )}
      {inlineOpen && node && <InlineCommentsPanel node={node} onClose={() => setInlineOpen(false)} />}
      {node && commentsOpen && (
        <PlayCommentsPanel
          doc={doc}
          documentPath={props.documentPath ?? ''}
          boardName={props.boardName}
          node={node}
          lineIndex={lineIndex}
          editable={(props.commentsEditable ?? false) && !!props.onUpdateComment}
          onClose={() => setCommentsOpen(false)}
          onUpdateComment={props.onUpdateComment ?? refuseComment}
          onRevealCard={props.onRevealCard}
          onPlayFromHere={(nodeId, line) => {
            const next = playFromHere(current, ctx, nodeId, line ?? undefined);
            setSession(next);
            if (next.revealMode !== revealMode) props.onRevealModeChange?.(next.revealMode);
          }}
        />
      )}
    </div>
  );
}
