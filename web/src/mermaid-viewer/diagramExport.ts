// Turning the diagram the viewer shows into SVG, PNG or PDF bytes. The SVG is the sanitised one on
// screen, so a saved file carries no script or event attribute either.
import { parseViewBox } from '../card-content/embeds/mermaidRender';
import { sanitizeSvg } from '../card-content/sanitize';
import type { ThemeVariant } from '../card-content/types';
import { EXPORT_PADDING, pdfPage, pngSize, type DiagramFormat } from './exportSizes';

const SVG_NS = 'http://www.w3.org/2000/svg';

export interface PreparedSvg {
  markup: string;
  width: number;
  height: number;
}

function parseSvg(text: string): SVGSVGElement | null {
  const xml = new DOMParser().parseFromString(text, 'image/svg+xml');
  if (!xml.querySelector('parsererror') && xml.documentElement?.localName === 'svg') return xml.documentElement as unknown as SVGSVGElement;
  const html = new DOMParser().parseFromString(text, 'text/html');
  return html.querySelector('svg');
}

export function fallbackBackground(theme: ThemeVariant): string {
  return theme === 'dark' ? '#0f172a' : '#ffffff';
}

/** Pads the drawing 16 units each side over a background rectangle of the viewer's colour. */
export function prepareSvg(text: string, background: string): PreparedSvg {
  const svg = parseSvg(sanitizeSvg(text));
  if (!svg) throw new Error('The diagram has no SVG.');
  const box = parseViewBox(svg.getAttribute('viewBox'));
  if (!box) throw new Error('The diagram has invalid dimensions.');
  const { x, y, width: w, height: h } = box;
  const pad = EXPORT_PADDING;
  const width = w + 2 * pad;
  const height = h + 2 * pad;
  const doc = svg.ownerDocument;
  svg.setAttribute('xmlns', SVG_NS);
  svg.setAttribute('viewBox', `${x - pad} ${y - pad} ${width} ${height}`);
  svg.setAttribute('width', String(width));
  svg.setAttribute('height', String(height));
  svg.style.maxWidth = 'none';
  svg.style.width = `${width}px`;
  svg.style.height = `${height}px`;
  const rect = doc.createElementNS(SVG_NS, 'rect');
  rect.setAttribute('x', String(x - pad));
  rect.setAttribute('y', String(y - pad));
  rect.setAttribute('width', String(width));
  rect.setAttribute('height', String(height));
  rect.setAttribute('fill', background);
  svg.insertBefore(rect, svg.firstChild);
  return { markup: new XMLSerializer().serializeToString(svg), width, height };
}

function loadImage(markup: string): Promise<HTMLImageElement> {
  return new Promise((resolve, reject) => {
    const image = new Image();
    image.onload = () => resolve(image);
    image.onerror = () => reject(new Error('The diagram image could not be rendered.'));
    image.src = `data:image/svg+xml;charset=utf-8,${encodeURIComponent(markup)}`;
  });
}

async function pngBytes(svg: PreparedSvg): Promise<{ bytes: Uint8Array; dataUrl: string }> {
  await document.fonts?.ready;
  const image = await loadImage(svg.markup);
  const size = pngSize(svg.width, svg.height);
  const canvas = document.createElement('canvas');
  canvas.width = size.width;
  canvas.height = size.height;
  const context = canvas.getContext('2d');
  if (!context) throw new Error('Image export is unavailable.');
  context.drawImage(image, 0, 0, size.width, size.height);
  const blob = await new Promise<Blob | null>((resolve) => canvas.toBlob(resolve, 'image/png'));
  if (!blob) throw new Error('The diagram image could not be encoded.');
  const bytes = new Uint8Array(await blob.arrayBuffer());
  return { bytes, dataUrl: canvas.toDataURL('image/png') };
}

async function pdfBytes(svg: PreparedSvg, title: string): Promise<Uint8Array> {
  const png = await pngBytes(svg);
  const page = pdfPage(svg.width, svg.height);
  const { jsPDF } = await import('jspdf');
  const pdf = new jsPDF({ unit: 'pt', format: [page.width, page.height], orientation: page.orientation, compress: true });
  pdf.setProperties({ title });
  pdf.addImage(png.dataUrl, 'PNG', 0, 0, page.width, page.height, undefined, 'FAST');
  return new Uint8Array(pdf.output('arraybuffer'));
}

export async function diagramBytes(format: DiagramFormat, svgText: string, background: string, title: string): Promise<Uint8Array> {
  const svg = prepareSvg(svgText, background);
  if (format === 'svg') return new TextEncoder().encode(svg.markup);
  if (format === 'png') return (await pngBytes(svg)).bytes;
  return pdfBytes(svg, title);
}
