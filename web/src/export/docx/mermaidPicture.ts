// A Mermaid diagram as a PNG for Word: drawn at twice its size on white, declared at its own
// size, so the picture stays sharp. Null when it cannot be rendered or drawn; the caller then
// exports the diagram's source.
import { renderMermaidDiagram } from '../../card-content/embeds/mermaidRender';
import type { ThemeVariant } from '../../card-content/types';
import type { ImageBlock } from './inlineRuns';

export const MERMAID_ALT = 'Mermaid diagram';
const DENSITY = 2;
const BACKGROUND = '#ffffff';

function loadSvg(svg: string): Promise<HTMLImageElement | null> {
  return new Promise((resolve) => {
    const image = new Image();
    image.onload = () => resolve(image);
    image.onerror = () => resolve(null);
    image.src = `data:image/svg+xml;charset=utf-8,${encodeURIComponent(svg)}`;
  });
}

async function rasterise(svg: string, width: number, height: number): Promise<string | null> {
  if (typeof document === 'undefined') return null;
  const image = await loadSvg(svg);
  if (!image) return null;
  const canvas = document.createElement('canvas');
  canvas.width = width * DENSITY;
  canvas.height = height * DENSITY;
  const context = canvas.getContext('2d');
  if (!context) return null;
  context.fillStyle = BACKGROUND;
  context.fillRect(0, 0, canvas.width, canvas.height);
  context.drawImage(image, 0, 0, canvas.width, canvas.height);
  const url = canvas.toDataURL('image/png');
  const comma = url.indexOf(',');
  return url.startsWith('data:image/png') && comma !== -1 ? url.slice(comma + 1) : null;
}

export type MermaidPictureMaker = (code: string, theme: ThemeVariant) => Promise<ImageBlock | null>;

export const mermaidPicture: MermaidPictureMaker = async (code, theme) => {
  try {
    const rendered = await renderMermaidDiagram(code, theme);
    if (!rendered.ok) return null;
    const width = Math.max(1, Math.round(rendered.dimensions.width));
    const height = Math.max(1, Math.round(rendered.dimensions.height));
    const dataBase64 = await rasterise(rendered.svg, width, height);
    return dataBase64 ? { type: 'image', dataBase64, widthPx: width, heightPx: height, alt: MERMAID_ALT } : null;
  } catch {
    return null;
  }
};
