// Whether a selection rewrite repeats the text around the selection, which would then appear twice.
const normalise = (text: string) => text.toLowerCase().replace(/[^\p{L}\p{N}]+/gu, ' ').trim();

function sentences(text: string): string[] {
  return text
    .split(/(?<=[.!?…])\s+|\n/)
    .map((s) => s.trim())
    .filter((s) => s !== '');
}

export function repeatsSurroundings(cardText: string, selection: string, answer: string): boolean {
  const at = selection === '' ? -1 : cardText.indexOf(selection);
  if (at === -1 || cardText.indexOf(selection, at + 1) !== -1) return false;
  const before = cardText.slice(0, at);
  const after = cardText.slice(at + selection.length);
  const inSelection = normalise(selection);
  const reply = normalise(answer);
  const counts = (piece: string, length: number) => piece.length >= length && !inSelection.includes(piece);
  const tailBefore = normalise(before.slice(-30));
  const headAfter = normalise(after.slice(0, 30));
  if (counts(tailBefore, 20) && reply.includes(tailBefore)) return true;
  if (counts(headAfter, 20) && reply.includes(headAfter)) return true;
  const lastBefore = normalise(sentences(before).at(-1) ?? '');
  if (counts(lastBefore, 8) && (reply === lastBefore || reply.startsWith(`${lastBefore} `))) return true;
  const firstAfter = normalise(sentences(after)[0] ?? '');
  return counts(firstAfter, 8) && (reply === firstAfter || reply.endsWith(` ${firstAfter}`));
}
