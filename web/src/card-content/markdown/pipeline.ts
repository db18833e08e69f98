// The one fixed Markdown pipeline of card content: CommonMark, GFM (double-tilde strikethrough
// only), mathematics and the card's own syntax; raw HTML dropped, URLs filtered, KaTeX untrusted.
import type { Options as MarkdownOptions } from 'react-markdown';
import rehypeKatex from 'rehype-katex';
import remarkGfm from 'remark-gfm';
import remarkMath from 'remark-math';
import type { PluggableList } from 'unified';
import { filterUrl } from '../urlFilter';
import { rehypeCardElements } from './rehypeCardElements';
import { remarkCardSyntax } from './remarkCardSyntax';

export interface PipelineOptions {
  compact?: boolean;
  /** Prefix that keeps footnote ids of two cards on one page apart. */
  renderId: string;
  /** Present when text runs carry their offsets in the card text. */
  sourceOffset?: (offset: number, isEnd: boolean) => number;
}

export const KATEX_OPTIONS = {
  throwOnError: false,
  trust: false,
  strict: 'ignore',
  maxSize: 100,
  maxExpand: 1000,
} as const;

export const REMARK_PLUGINS: PluggableList = [
  [remarkGfm, { singleTilde: false }],
  remarkMath,
  remarkCardSyntax,
];

/** What the ids of one render's footnotes start with. */
export const footnoteIdPrefix = (renderId: string) => `mk-md-${renderId}-`;

export function cardMarkdownOptions(options: PipelineOptions): Omit<MarkdownOptions, 'children'> {
  return {
    remarkPlugins: REMARK_PLUGINS,
    remarkRehypeOptions: { clobberPrefix: footnoteIdPrefix(options.renderId) },
    rehypePlugins: [
      [rehypeKatex, KATEX_OPTIONS],
      rehypeCardElements({ compact: options.compact ?? false, sourceOffset: options.sourceOffset }),
    ],
    skipHtml: true,
    urlTransform: (url) => filterUrl(url),
  };
}
