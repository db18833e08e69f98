// The baseline of the PDF viewer benchmark: pdfjs-dist opening the file's bytes from memory and
// drawing one page at a width, in Node with the canvas pdfjs-dist brings along. Prints the
// milliseconds from the bytes in hand to the page drawn, as JSON.
//   node pdf_from_memory.mjs FILE PAGE WIDTH
import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const web = join(dirname(fileURLToPath(import.meta.url)), '..', '..', 'web', 'node_modules');
const pdfjs = await import(join(web, 'pdfjs-dist', 'legacy', 'build', 'pdf.mjs'));
pdfjs.GlobalWorkerOptions.workerSrc = join(web, 'pdfjs-dist', 'legacy', 'build', 'pdf.worker.mjs');

const [file, pageText, widthText] = process.argv.slice(2);
const data = new Uint8Array(readFileSync(file));
const started = performance.now();
const standardFontDataUrl = `${join(web, 'pdfjs-dist', 'standard_fonts')}/`;
const pdf = await pdfjs.getDocument({ data, isEvalSupported: false, enableXfa: false, standardFontDataUrl }).promise;
const page = await pdf.getPage(Number(pageText));
const viewport = page.getViewport({ scale: Number(widthText) / page.getViewport({ scale: 1 }).width });
const canvas = pdf.canvasFactory.create(Math.ceil(viewport.width), Math.ceil(viewport.height));
await page.render({ canvas: canvas.canvas, canvasContext: canvas.context, viewport }).promise;
const text = (await page.getTextContent()).items.map((item) => item.str).join(' ');
const elapsed = performance.now() - started;
await pdf.destroy();
console.log(JSON.stringify({ ms: elapsed, pages: pdf.numPages, text }));
