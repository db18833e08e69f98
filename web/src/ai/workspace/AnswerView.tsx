// An answer as the card renderer draws Markdown, raw HTML ignored. Only citations of cards the
// request sent become links; other links are their text and images their alternative text.
import { useMemo, useRef } from 'react';
import Markdown, { type Components } from 'react-markdown';
import rehypeKatex from 'rehype-katex';
import type { Board } from '../../document';
import { KATEX_OPTIONS, REMARK_PLUGINS } from '../../card-content/markdown/pipeline';
import { useKatexStyles } from '../../card-content/useKatexStyles';
import { cardIdOfLink, cardLabels, linkCitations } from './citations';

export interface AnswerViewProps {
  text: string;
  boards: readonly Board[];
  /** Card ids the sent messages cited. */
  cited: ReadonlySet<string>;
  onReveal: (cardId: string) => void;
}

export function AnswerView({ text, boards, cited, onReveal }: AnswerViewProps) {
  useKatexStyles(text);
  const markdown = useMemo(() => linkCitations(text, cited, cardLabels(boards)), [text, cited, boards]);
  // The components stay the same across renders, so a link is never replaced under the pointer.
  const latest = useRef({ onReveal, cited });
  latest.current = { onReveal, cited };
  const components = useMemo(
    () =>
      ({
        a: ({ href, children }: { href?: string; children?: React.ReactNode }) => {
          const id = cardIdOfLink(href);
          if (id === null || !latest.current.cited.has(id)) return <span>{children}</span>;
          return (
            <a
              href={href}
              className="ai-citation"
              data-card-id={id}
              onClick={(event) => {
                event.preventDefault();
                latest.current.onReveal(id);
              }}
            >
              {children}
            </a>
          );
        },
        img: ({ alt }: { alt?: string }) => <span>{alt ?? ''}</span>,
      }) as unknown as Components,
    [],
  );
  return (
    <div className="ai-answer">
      <Markdown remarkPlugins={REMARK_PLUGINS} rehypePlugins={[[rehypeKatex, KATEX_OPTIONS]]} skipHtml urlTransform={(url) => url} components={components}>
        {markdown}
      </Markdown>
    </div>
  );
}
