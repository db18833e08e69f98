// The cards answer format: "* " list items with two-space continuation lines.
const WHOLE_FENCE = /^```[^\n]*\n([\s\S]*?)\n?```$/;

export interface CardRecord {
  key: string;
  source: string;
}

export function readCardRecords(answer: string): CardRecord[] {
  let text = answer.trim();
  const fenced = WHOLE_FENCE.exec(text);
  if (fenced) text = fenced[1]!;
  text = text.replace(/\r\n?/g, '\n');
  const records: string[][] = [];
  let open: string[] | null = null;
  for (const line of text.split('\n')) {
    if (line.startsWith('* ')) {
      open = [line.slice(2)];
      records.push(open);
    } else if (open === null) {
      continue;
    } else if (line.startsWith('  ')) {
      open.push(line.slice(2));
    } else if (line.trim() === '') {
      open.push('');
    } else {
      open = null;
    }
  }
  return records
    .map((lines) => lines.join('\n').replace(/\n+$/, ''))
    .filter((source) => source.trim() !== '')
    .map((source, index) => ({ key: `candidate-${index}`, source }));
}

/** A "* " list item with its two-space continuation lines, as the card's raw source. */
export function listItemToRaw(source: string): string {
  const text = source.replace(/\r\n?/g, '\n');
  if (!text.startsWith('* ')) return text;
  return text
    .slice(2)
    .split('\n')
    .map((line, i) => (i > 0 && line.startsWith('  ') ? line.slice(2) : line))
    .join('\n');
}
