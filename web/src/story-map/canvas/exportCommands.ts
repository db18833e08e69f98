// The map's card export in the palette and the node menu: the selected cards, the story path the
// linear view shows, or the whole active board, as Markdown or plain text, to a file or the
// clipboard; and selecting that story path on the canvas.
import { useRef } from 'react';
import { useCommandContribution, type PaletteCommand } from '../../command-palette';
import type { Board } from '../../document';
import type { QuickExport } from '../model/preferences';
import { exportActionOf, wholeBoardCards, type ExportFormat, type ExportScope } from '../reader/cardExport';
import type { MapSelectionStore } from './selectionStore';

export type ExportDestination = 'file' | 'clipboard';

export interface ExportCommandOptions {
  boards: readonly Board[];
  selection: MapSelectionStore;
  /** A card editor is open on the map. */
  editing: boolean;
  /** The story path the linear view shows, in reading order; null while it shows none. */
  pathCards: readonly string[] | null;
  activeBoard: Board | null;
  quickExport: QuickExport;
  exportCards(cards: readonly string[], scope: ExportScope, format: ExportFormat, destination: ExportDestination, numbers: ReadonlyMap<string, number>): void;
}

const SCOPES: readonly ExportScope[] = ['selection', 'path', 'board'];
const SCOPE_LABEL: Record<ExportScope, string> = { selection: 'scopeSelected', path: 'scopePath', board: 'scopeBoard' };

function readingNumbers(ids: readonly string[]): Map<string, number> {
  return new Map(ids.map((id, i) => [id, i + 1]));
}

export function useMapExportCommands(options: ExportCommandOptions): void {
  const latest = useRef(options);
  latest.current = options;

  useCommandContribution('storyMapExport', (ctx) => {
    const { boards, selection, editing, pathCards, activeBoard, quickExport } = latest.current;
    const selected = new Set(selection.getState().ids);
    // The selected cards in document order, as the linear view's export takes them.
    const selectedCards = boards.flatMap((b) => b.columns.flatMap((c) => c.items)).filter((i) => i.kind === 'card' && selected.has(i.id)).map((i) => i.id);
    const path = pathCards ?? [];
    const cardsOf: Record<ExportScope, readonly string[]> = { selection: selectedCards, path, board: activeBoard ? wholeBoardCards(activeBoard) : [] };
    // Path cards are numbered by their place in the reading order, the others by their place in the list.
    const numbersOf = (scope: ExportScope) => (scope === 'path' ? readingNumbers(path) : new Map<string, number>());
    const exportable = (scope: ExportScope) => () => cardsOf[scope].length > 0 && !editing;
    const run = (scope: ExportScope, format: ExportFormat, destination: ExportDestination) => () =>
      latest.current.exportCards(cardsOf[scope], scope, format, destination, numbersOf(scope));
    const command = (id: string, title: string, isAvailable: () => boolean, execute: () => void, section: PaletteCommand['section'] = 'storyMapSelection'): PaletteCommand => ({ id, title, section, isAvailable, run: execute });
    const preferred = exportActionOf(quickExport);
    const formatName = (format: ExportFormat) => ctx.t(`storyMap.reader.export.${format}`);
    const actionName = `${ctx.t(preferred.destination === 'clipboard' ? 'storyMap.reader.export.toClipboard' : 'storyMap.reader.export.toFile')} (${formatName(preferred.format)})`;
    return [
      ...(['markdown', 'text'] as const).map((format) =>
        command(format === 'markdown' ? 'storyMap.copyText' : 'storyMap.copyPlainText', ctx.t('storyMap.commands.copyAs', { format: formatName(format) }), exportable('selection'), run('selection', format, 'clipboard')),
      ),
      command('storyMap.exportSelection', ctx.t('storyMap.commands.exportSelection'), exportable('selection'), run('selection', preferred.format, 'file')),
      command('storyMap.exportPath', ctx.t('storyMap.commands.exportPath'), exportable('path'), run('path', preferred.format, 'file')),
      ...SCOPES.map((scope) =>
        command(
          `storyMap.exportScope.${scope}`,
          ctx.t('storyMap.commands.exportScope', { scope: ctx.t(`storyMap.reader.export.${SCOPE_LABEL[scope]}`, { count: cardsOf[scope].length }), action: actionName }),
          exportable(scope),
          run(scope, preferred.format, preferred.destination),
          // The whole board does not depend on what is selected.
          scope === 'board' ? 'storyMap' : 'storyMapSelection',
        ),
      ),
      command('storyMap.selectPath', ctx.t('storyMap.commands.selectPath'), () => path.length > 0, () => {
        // A passage met twice is selected once, at its first visit.
        latest.current.selection.getState().select([...new Set(latest.current.pathCards ?? [])], true);
      }),
    ];
  });
}
