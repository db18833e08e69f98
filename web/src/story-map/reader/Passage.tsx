// One passage of the linear view: the card's content drawn under the reader's display options,
// and in its place the card's source in an editor opened at the clicked character. Closing the
// editor keeps the edited line at the height it had.
import { useLayoutEffect, useRef, useState, type KeyboardEvent, type MouseEvent } from 'react';
import { useTranslation } from 'react-i18next';
import type { DocumentHandle } from '../../bridge';
import type { Card } from '../../document';
import { handlePath } from '../../document-handle';
import { CardContent } from '../../card-content/CardContent';
import type { CueRendering } from '../../card-content/types';
import type { RevealAnchor } from '../../reveal/anchors';
import { blurState, metadataLine, questionAndAnswer } from '../canvas/cardDisplay';
import { MetadataLineView } from '../canvas/MetadataLineView';
import { caretHitAt, shownOffsetInSource, sourceOffsetOfHit } from './caretMapping';
import type { PassageDisplay } from './passageOptions';
import { fieldOffsetTop, keptScrollTop, lineAnchor, readerScroller, renderedAnchorTop } from './scrollKeeping';

export interface PassageProps {
  card: Card;
  /** What the passage shows: the card's text, or a story step's text. */
  shown: string;
  display: PassageDisplay;
  header: string | null;
  separator: boolean;
  editing: boolean;
  /** The card is the selected one: focus blur lifts and a leitner answer may be revealed. */
  active: boolean;
  /** Where the editor's caret starts, in the card's source. */
  caret: number;
  documentHandle?: DocumentHandle | null;
  boardName: string;
  /** Story cues and heading folds drawn as on the board. */
  cues?: CueRendering | null;
  onSelect(event: MouseEvent<HTMLElement>): void;
  onStartEdit(caret: number): void;
  onSave(text: string): void;
  onCancel(): void;
}

const NOT_A_SELECTING_CLICK = 'a, button, input, textarea, select, audio, video, label, summary, [role="button"]';

/** A click selects the card unless it selected text or hit something that acts on its own. */
export function clickSelectsCard(event: MouseEvent<HTMLElement>): boolean {
  const target = event.target instanceof Element ? event.target : null;
  if (target?.closest(NOT_A_SELECTING_CLICK)) return false;
  const selection = event.currentTarget.ownerDocument.getSelection();
  return !selection || selection.isCollapsed || !event.currentTarget.contains(selection.anchorNode);
}

export function Passage(props: PassageProps) {
  const { t } = useTranslation();
  const content = useRef<HTMLDivElement>(null);
  const field = useRef<HTMLTextAreaElement>(null);
  const restore = useRef<{ anchor: RevealAnchor; top: number } | null>(null);
  const meta = metadataLine(props.card, props.display.meta);
  const [revealed, setRevealed] = useState(false);
  const blur = blurState(props.card, props.active, revealed);

  useLayoutEffect(() => {
    const el = field.current;
    if (!props.editing || !el) return;
    el.focus();
    el.setSelectionRange(props.caret, props.caret);
  }, [props.editing, props.caret]);

  // Once the rendered passage is back, the edited line returns to the height it had in the editor.
  useLayoutEffect(() => {
    const kept = restore.current;
    if (props.editing || !kept || !content.current) return;
    restore.current = null;
    const scroller = readerScroller(content.current);
    if (!scroller) return;
    const now = renderedAnchorTop(content.current, kept.anchor);
    scroller.scrollTop = keptScrollTop(scroller.scrollTop, now, kept.top);
  });

  const close = (save: string | null) => {
    const el = field.current;
    if (el) {
      const text = save ?? props.card.text;
      const at = Math.min(el.selectionStart, text.length);
      const anchor = lineAnchor(text, at);
      restore.current = { anchor, top: fieldOffsetTop(el, anchor.start) };
    }
    if (save === null) props.onCancel();
    else props.onSave(save);
  };

  const onKeyDown = (event: KeyboardEvent<HTMLTextAreaElement>) => {
    event.stopPropagation();
    if (event.key === 'Enter' && !event.shiftKey && !event.nativeEvent.isComposing) {
      event.preventDefault();
      close(event.currentTarget.value);
    } else if (event.key === 'Escape') {
      event.preventDefault();
      close(null);
    }
  };

  const onDoubleClick = (event: MouseEvent<HTMLElement>) => {
    const el = content.current;
    if (!el || props.editing) return;
    const hit = caretHitAt(el.ownerDocument, event.clientX, event.clientY);
    const inShown = sourceOffsetOfHit(el, props.shown, hit);
    props.onStartEdit(inShown === null ? props.card.text.length : shownOffsetInSource(props.shown, inShown, props.card.text));
  };

  return (
    <li className="story-map-passage" data-passage={props.card.id} onClick={(e) => clickSelectsCard(e) && props.onSelect(e)} onDoubleClick={onDoubleClick}>
      {props.header ? <h3 className="story-map-passage-header">{props.header}</h3> : null}
      {meta && !props.editing ? <MetadataLineView meta={meta} /> : null}
      {props.editing ? (
        <textarea
          ref={field}
          className="story-map-passage-editor"
          defaultValue={props.card.text}
          aria-label={t('storyMap.editor.title')}
          onKeyDown={onKeyDown}
        />
      ) : (
        <div ref={content} className="story-map-passage-text" data-passage-syntax={props.display.shownSyntax} data-blurred={blur.body === 'all' ? 'true' : undefined}>
          {blur.body === 'answer' || (props.card.blur === 'leitner' && revealed) ? (
            <LeitnerParts {...props} revealed={blur.body !== 'answer'} onReveal={setRevealed} />
          ) : (
            <PassageContent {...props} text={props.shown} offset={0} />
          )}
        </div>
      )}
      {props.separator ? <hr /> : null}
    </li>
  );
}

function PassageContent(props: PassageProps & { text: string; offset: number }) {
  return (
    <CardContent
      text={props.text}
      options={{
        syntax: props.display.shownSyntax,
        showImages: props.display.showImages,
        pdfDisplay: props.display.pdfDisplay,
        mermaidDisplay: props.display.mermaidDisplay,
        plotDisplay: props.display.plotDisplay,
        audioDisplay: props.display.audioDisplay,
        handle: props.documentHandle ?? null,
        documentPath: props.documentHandle ? handlePath(props.documentHandle) : null,
        boardName: props.boardName,
        tags: props.card.tags,
        cardId: props.card.id,
        cues: props.cues ?? null,
        trackSource: true,
        sourceOffset: props.offset,
      }}
    />
  );
}

/** A leitner card: its question readable, its answer blurred until the active card reveals it. */
function LeitnerParts(props: PassageProps & { revealed: boolean; onReveal(revealed: boolean): void }) {
  const { t } = useTranslation();
  const { question, answer } = questionAndAnswer(props.shown);
  const answerAt = answer ? props.shown.lastIndexOf(answer) : props.shown.length;
  return (
    <>
      <PassageContent {...props} text={question} offset={Math.max(0, props.shown.indexOf(question))} />
      {answer ? (
        <div data-blurred={props.revealed ? undefined : 'true'} data-leitner-answer="">
          <PassageContent {...props} text={answer} offset={answerAt} />
        </div>
      ) : null}
      {props.active && answer ? (
        <button type="button" className="tm-button" onClick={() => props.onReveal(!props.revealed)}>
          {props.revealed ? t('storyMap.canvas.hideAnswer') : t('storyMap.canvas.revealAnswer')}
        </button>
      ) : null}
    </>
  );
}
