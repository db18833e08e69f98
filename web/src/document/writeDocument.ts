// serializeBoardDocument: the whole model as the document file's text.
import { formatColumnHeading } from './columnHeading';
import type { DocumentSettings } from './documentSettingsModel';
import { frontMatterToYaml } from './frontMatter';
import { keptBlockText } from './keptFrontMatter';
import type { Board, Card, Column } from './model';
import { commentNamespace } from './playModeSettings';
import { serializeCard } from './serializeCard';

/**
 * A name for a `# ` or `## ` line: a line break would start another line of the body (and
 * could read as a heading), so it becomes a blank.
 */
export function headingName(name: string): string {
  return name.replace(/\r\n|\r|\n/g, ' ').trim();
}

/** `# ` needs at least one character after it to stay a heading, so a blank name keeps one. */
function headingLine(marker: '#' | '##', text: string): string {
  return text === '' ? `${marker}  ` : `${marker} ${text}`;
}

function writeCards(items: readonly Card[], namespace: string, dateFormat: string, out: string[]): void {
  for (let i = 0; i < items.length; i++) {
    const card = items[i]!;
    if (card.kind === 'group') {
      out.push(serializeCard(card, namespace, '', true, dateFormat));
      while (i + 1 < items.length && items[i + 1]!.kind !== 'group' && items[i + 1]!.groupId === card.id) {
        out.push(serializeCard(items[++i]!, namespace, '    ', false, dateFormat));
      }
      continue;
    }
    // A card whose group is not the one just written is kept as a card of the column rather
    // than dropped, so its words survive a model that lost its group card.
    out.push(serializeCard(card, namespace, '', false, dateFormat));
  }
}

function writeColumn(column: Column, namespace: string, dateFormat: string, out: string[]): void {
  out.push('', headingLine('##', formatColumnHeading({ ...column, name: headingName(column.name) })), '');
  writeCards(column.items, namespace, dateFormat, out);
}

/**
 * The document text: front matter, then every board, column and card; LF line ends. A kept
 * block (one the reader could not take as settings) stands in place of the front matter, as
 * the file held it.
 */
export function serializeBoardDocument(
  boards: readonly Board[],
  settings: DocumentSettings,
  fileOpen: boolean = false,
  keptFrontMatter: string | null = null,
): string {
  const named = boards.map((board) => ({ ...board, name: headingName(board.name) }));
  const out: string[] =
    keptFrontMatter === null ? ['---', frontMatterToYaml(named, settings, fileOpen), '---', ''] : [''];
  const namespace = commentNamespace(settings.playMode);
  named.forEach((board, index) => {
    if (index > 0) out.push('');
    out.push(headingLine('#', board.name));
    for (const column of board.columns) writeColumn(column, namespace, settings.dateTimeFormat, out);
  });
  out.push('');
  const text = out.join('\n');
  return keptFrontMatter === null ? text : keptBlockText(keptFrontMatter) + text;
}

/** The same as `serializeBoardDocument`, under the name the welcome screen uses. */
export const writeBoardDocument = serializeBoardDocument;
