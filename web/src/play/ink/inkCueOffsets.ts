// Where an inline story cue belongs in the line ink printed, which may differ from the
// card's text (variables filled in, emphasis dropped).

const WINDOWS = [48, 24, 12];

function nearest(haystack: string, needle: string, near: number): number {
  let best = -1;
  for (let at = haystack.indexOf(needle); at >= 0; at = haystack.indexOf(needle, at + 1)) {
    if (best < 0 || Math.abs(at - near) < Math.abs(best - near)) best = at;
  }
  return best;
}

export function inkCueOffset(offset: number, blockText: string, lineText: string): number {
  const at = Math.min(Math.max(offset, 0), blockText.length);
  if (blockText === lineText) return at;
  for (const size of WINDOWS) {
    for (const start of [Math.max(0, at - size / 2), at, Math.max(0, at - size)]) {
      const window = blockText.slice(start, start + size);
      if (window.trim() === '') continue;
      const found = nearest(lineText, window, start);
      if (found >= 0) return Math.min(found + (at - start), lineText.length);
    }
  }
  return Math.min(at, lineText.length);
}
