// The open marker (`file_open` in the front matter) changed in the file's own text: only that line
// changes, so nothing the model does not hold is lost when a window marks or releases a document.
import { readFrontMatter } from '../document';

const MARKER_LINE = /^(["']?)file_open\1\s*:/;

// Lines with their own line ends, as the reader counts them: LF (after an optional CR), or in a
// file without LF, a lone CR as older editors wrote.
function splitLines(text: string): string[] {
  return (text.includes('\n') ? text.match(/[^\n]*\n|[^\n]+$/g) : text.match(/[^\r]*\r|[^\r]+$/g)) ?? [];
}

function content(line: string): string {
  return line.replace(/(?:\r\n|\r|\n)$/, '');
}

function ending(line: string): string {
  return /(?:\r\n|\r|\n)$/.exec(line)?.[0] ?? '';
}

// The line end the text uses throughout, LF when it mixes them or has none.
function uniformEnding(text: string): string {
  const ends = new Set(text.match(/\r\n|\r|\n/g) ?? []);
  return ends.size === 1 ? [...ends][0]! : '\n';
}

// The line of the closing fence: the first `---` line after the opening one; -1 when there is none.
function closingFence(lines: readonly string[]): number {
  for (let i = 1; i < lines.length; i++) if (content(lines[i]!) === '---') return i;
  return -1;
}

function readsTheSame(before: string, after: string, fileOpen: boolean): boolean {
  const a = readFrontMatter(before);
  const b = readFrontMatter(after);
  return (
    b.fileOpen === fileOpen &&
    a.body === b.body &&
    JSON.stringify(a.settings) === JSON.stringify(b.settings) &&
    JSON.stringify([...a.boardSettings]) === JSON.stringify([...b.boardSettings])
  );
}

/**
 * The text with its open marker set to `fileOpen`, every other line as it was. A text without
 * front matter gets a block holding only the marker. Null when the marker cannot be changed this
 * way without changing how the rest reads (for example a front matter in flow style).
 */
export function withOpenMarker(text: string, fileOpen: boolean): string | null {
  if (readFrontMatter(text).fileOpen === fileOpen) return text;
  // A byte-order mark stays where it was, in front of everything.
  const bom = text.startsWith('\uFEFF') ? '\uFEFF' : '';
  const lines = splitLines(text.slice(bom.length));
  const close = lines.length > 0 && content(lines[0]!) === '---' ? closingFence(lines) : -1;

  let edited: string;
  if (close === -1) {
    // A block that is never closed is the writer's text: a new block in front of it would turn
    // it into body lines.
    if (lines.length > 0 && content(lines[0]!) === '---') return null;
    // Only reached when setting the marker: a file without front matter reads as not open.
    const rest = text.slice(bom.length);
    const eol = uniformEnding(rest);
    edited = `---${eol}file_open: true${eol}---${eol}${rest}`;
  } else {
    const out: string[] = [lines[0]!];
    let replaced = false;
    for (let i = 1; i < close; i++) {
      const line = lines[i]!;
      if (MARKER_LINE.test(line)) {
        out.push(`file_open: ${fileOpen}${ending(line)}`);
        replaced = true;
        // A value continued on indented lines belongs to the marker and goes with it.
        while (i + 1 < close && /^[ \t]+\S/.test(lines[i + 1]!)) i++;
        continue;
      }
      out.push(line);
    }
    if (!replaced) {
      if (!fileOpen) return null;
      out.splice(1, 0, `file_open: true${ending(lines[0]!)}`);
    }
    edited = out.join('') + lines.slice(close).join('');
  }
  const result = bom + edited;
  // Anything the edit would change beside the marker (a block the reader cannot parse, a flow
  // style map) makes it refuse: the file is then left as it is.
  return readsTheSame(text, result, fileOpen) ? result : null;
}

/** Whether the file's front matter marks the document as open. */
export function isMarkedOpen(text: string): boolean {
  return readFrontMatter(text).fileOpen;
}
