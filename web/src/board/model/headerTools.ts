// Which of a column header's tools stay in the header. The start of the name always keeps its
// room; the tools that do not fit beside it go behind the header's actions button.

/** The name keeps at least this many of its own font's em (about eight average letters). */
export const MIN_NAME_EMS = 5;

export interface HeaderRoom {
  /** Width inside the header's padding. */
  inner: number;
  /** Width the title (name start and count) keeps; see titleRoom. */
  title: number;
  /** Gap between the title and the tools. */
  titleGap: number;
  /** Gap between two buttons of the tools. */
  toolGap: number;
  /** Width of each tool button, in the header's order. */
  toolWidths: number[];
  /** Width of the actions button. */
  actionsWidth: number;
}

/** Room the title keeps: the whole name when it is short, otherwise the start of it, plus the count. */
export function titleRoom(nameWidth: number, minNameWidth: number, countWidth: number, countGap: number): number {
  return Math.min(nameWidth, minNameWidth) + (countWidth > 0 ? countGap + countWidth : 0);
}

/**
 * How many tools, from the first, show in the header. Every tool shows when all fit; otherwise
 * the actions button takes its place at the end and as many tools as still fit show before it
 * (possibly none, so the button is always there to reach the rest).
 */
export function inlineToolCount(room: HeaderRoom): number {
  const widths = room.toolWidths;
  const space = room.inner - room.title - room.titleGap;
  const all = widths.reduce((sum, w) => sum + w, 0) + room.toolGap * Math.max(0, widths.length - 1);
  if (all <= space) return widths.length;
  let used = room.actionsWidth;
  let shown = 0;
  while (shown < widths.length && used + room.toolGap + widths[shown]! <= space) {
    used += room.toolGap + widths[shown]!;
    shown += 1;
  }
  return shown;
}
