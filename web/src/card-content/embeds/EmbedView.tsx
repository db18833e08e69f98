// Renders one non-text segment of a Markdown card under the view's display options.
import { useCardOptions } from '../cardContext';
import { BoundedMarkdown } from '../BoundedMarkdown';
import type { EmbedSegment } from '../segments';
import { AudioEmbed } from './AudioEmbed';
import { ImageEmbed } from './ImageEmbed';
import { InstanceEmbed } from './InstanceEmbed';
import { MermaidEmbed } from './MermaidEmbed';
import { PdfEmbed } from './PdfEmbed';
import { PlotEmbed } from './PlotEmbed';

export function EmbedView({ segment }: { segment: EmbedSegment }) {
  const options = useCardOptions();
  switch (segment.type) {
    case 'image':
      if (options.showImages === false) return null;
      return <ImageEmbed filename={segment.filename} width={segment.width} height={segment.height} />;
    case 'pdf': {
      const display = options.pdfDisplay ?? 'badge';
      return display === 'off' ? null : <PdfEmbed filename={segment.filename} display={display} />;
    }
    case 'audio': {
      const display = options.audioDisplay ?? 'embed';
      return display === 'off' ? null : <AudioEmbed filename={segment.filename} display={display} />;
    }
    case 'mermaid': {
      const display = options.mermaidDisplay ?? 'badge';
      return display === 'off' ? null : <MermaidEmbed code={segment.code} display={display} />;
    }
    case 'plot': {
      const display = options.plotDisplay ?? 'badge';
      return display === 'off' ? null : <PlotEmbed code={segment.code} display={display} />;
    }
    case 'code':
      return <BoundedMarkdown text={segment.raw} offset={segment.offset} />;
    case 'instance':
      return <InstanceEmbed target={segment.target} label={segment.label} mode={segment.mode} />;
  }
}
