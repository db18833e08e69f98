// Emphasis markers of Markdown and Fountain: the marked text stays, the markers go. Two passes
// reach one level of nesting, as in bold text inside italics.
const EMPHASIS: ReadonlyArray<[RegExp, string]> = [
  [/(\*{1,3})([^*\n]+)\1/g, '$2'],
  [/(_{1,3})([^_\n]+)\1/g, '$2'],
  [/~~([^~\n]+)~~/g, '$1'],
  [/==([^=\n]+)==/g, '$1'],
  [/~(?![~\s])([^~\n]+)~/g, '$1'],
  [/\^(?![\^\s])([^^\n]+)\^/g, '$1'],
];

export function stripEmphasis(text: string): string {
  let out = text;
  for (let pass = 0; pass < 2; pass++) for (const [pattern, keep] of EMPHASIS) out = out.replace(pattern, keep);
  return out;
}
