// Screenplay text as a reader sees it: boneyard, notes, sections and synopses count nothing, and
// forcing marks and centring brackets are not words.
import { stripEmphasis } from './emphasis';

function prepareLine(line: string): string {
  const trimmed = line.trim();
  if (trimmed.startsWith('#') || trimmed.startsWith('=')) return '';
  const centred = /^\s*>(.*)<\s*$/.exec(line);
  const text = centred ? centred[1]!.trim() : line;
  return text.replace(/^\s*[@!~.>]\s*/, '');
}

export function prepareFountain(text: string): string {
  const out = text.replace(/\/\*[\s\S]*?\*\//g, ' ').replace(/\[\[[\s\S]*?\]\]/g, ' ');
  return stripEmphasis(out.split('\n').map(prepareLine).join('\n'));
}
