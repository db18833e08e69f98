// Indentation of body lines, counted in columns: a blank counts one, a tab two.

export function isBlankLine(line: string): boolean {
  return line.trim() === '';
}

/** Columns of leading blanks and tabs. */
export function indentWidth(line: string): number {
  let width = 0;
  for (const ch of line) {
    if (ch === ' ') width += 1;
    else if (ch === '\t') width += 2;
    else break;
  }
  return width;
}

export function isIndentedBy(line: string, columns: number): boolean {
  return indentWidth(line) >= columns;
}

/** Removes exactly the leading whitespace that reaches `columns` (a tab may overshoot by one). */
export function stripIndent(line: string, columns: number): string {
  let width = 0;
  let i = 0;
  while (i < line.length && width < columns) {
    const ch = line[i];
    if (ch === ' ') width += 1;
    else if (ch === '\t') width += 2;
    else break;
    i++;
  }
  return line.slice(i);
}

/** A `* ` card line at the given indentation. */
export function startsCardAt(line: string, columns: number): boolean {
  return isIndentedBy(line, columns) && stripIndent(line, columns).startsWith('* ');
}
