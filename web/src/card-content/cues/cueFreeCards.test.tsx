// Cards with nothing for story cues to change take the direct path, and draw as the cue pipeline would.
import { createElement } from 'react';
import { renderToStaticMarkup } from 'react-dom/server';
import Markdown from 'react-markdown';
import { describe, expect, it } from 'vitest';
import { cuesMayApply } from '../MarkdownBody';
import { renderDirectMarkdown } from '../markdown/directMarkdown';
import { cardMarkdownOptions } from '../markdown/pipeline';
import type { EmbedSegment } from '../segments';
import type { CueRendering } from '../types';
import { remarkStoryCues } from './remarkStoryCues';

const cues: CueRendering = { definitions: { BG: { color: '#159a9c' } }, foldScopePrefix: 'board' };
const outline: CueRendering = { ...cues, headingOutline: { indent: true, colors: true, levels: {} } };
const embed = { type: 'image', filename: 'a.png', offset: 0 } as unknown as EmbedSegment;

const withCuePipeline = (text: string, rendering: CueRendering) => {
  const pipeline = cardMarkdownOptions({ renderId: 't' });
  const remarkPlugins = [...(pipeline.remarkPlugins ?? []), [remarkStoryCues, { cues: rendering }]] as typeof pipeline.remarkPlugins;
  return renderToStaticMarkup(createElement(Markdown, { ...pipeline, remarkPlugins, children: text }));
};

describe('story cues on a card without cue syntax', () => {
  it.each([
    { text: 'Scene 1: the tide turns\nMara counts gulls.\nShe **never** tells anyone why.', rendering: cues },
    { text: '# Act one\n\nmail@example.org and a - list\n\n- a\n- b', rendering: cues },
    { text: 'No heading here\n\n> quoted *text*', rendering: outline },
  ])('draws $text as the cue pipeline does', ({ text, rendering }) => {
    expect(cuesMayApply(text, rendering, [])).toBe(false);
    const direct = renderDirectMarkdown(text, { compact: false }, {});
    expect(direct).not.toBeNull();
    expect(renderToStaticMarkup(direct)).toBe(withCuePipeline(text, rendering));
  });

  it.each([
    { name: 'a cue line', text: 'before\n@BG Rain', rendering: cues, embeds: [] },
    { name: 'an inline placeholder', text: 'a @TK name', rendering: cues, embeds: [] },
    { name: 'an embed', text: 'text', rendering: cues, embeds: [embed] },
    { name: 'a heading under the outline', text: '## Scene', rendering: outline, embeds: [] },
    { name: 'an underlined heading under the outline', text: 'Scene\n---', rendering: outline, embeds: [] },
  ])('leaves $name to the cue pipeline', ({ text, rendering, embeds }) => {
    expect(cuesMayApply(text, rendering, embeds)).toBe(true);
  });
});
