// Adding and removing metadata words such as `::#tag` at the end of a card's text.
import { fencedBlocks, isInRanges } from '../fences';

export function appendToken(text: string, token: string): string {
  const trimmed = text.replace(/[ \t]+$/, '');
  if (trimmed === '' || trimmed.endsWith('\n')) return trimmed + token;
  return `${trimmed}\n${token}`;
}

function lineStarts(text: string): number[] {
  const starts = [0];
  for (let i = 0; i < text.length; i++) if (text[i] === '\n') starts.push(i + 1);
  return starts;
}

function removeWord(line: string, token: string): { line: string; found: boolean } {
  const words = line.split(/([ \t]+)/);
  let found = false;
  const kept: string[] = [];
  for (let i = 0; i < words.length; i += 2) {
    if (words[i] === token) {
      found = true;
      continue;
    }
    if (kept.length > 0) kept.push(words[i - 1] ?? ' ');
    kept.push(words[i]!);
  }
  return { line: found ? kept.join('').replace(/[ \t]+$/, '') : line, found };
}

interface Scan {
  text: string;
  found: boolean;
}

function scanTokens(text: string, tokens: readonly string[]): Scan {
  const fenced = fencedBlocks(text);
  const starts = lineStarts(text);
  const lines = text.split('\n');
  let lastFilled = -1;
  lines.forEach((line, i) => {
    if (line.trim() !== '' && !isInRanges(fenced, starts[i]!)) lastFilled = i;
  });
  let found = false;
  const out = lines.map((line, i) => {
    if (isInRanges(fenced, starts[i]!)) return line;
    let current = line;
    for (const token of tokens) {
      // Plain words count as tokens only on the last line, where trailing metadata sits.
      if (!token.startsWith('::') && i !== lastFilled) continue;
      const result = removeWord(current, token);
      current = result.line;
      found ||= result.found;
    }
    return current;
  });
  return { text: out.join('\n'), found };
}

export function removeTokens(text: string, tokens: readonly string[]): string {
  const scan = scanTokens(text, tokens);
  return scan.found ? scan.text.replace(/[ \t]+$/gm, '').replace(/\n+$/, '') : text;
}

export function hasToken(text: string, token: string): boolean {
  return scanTokens(text, [token]).found;
}

export function toggleToken(text: string, token: string): string {
  return hasToken(text, token) ? removeTokens(text, [token]) : appendToken(text, token);
}
