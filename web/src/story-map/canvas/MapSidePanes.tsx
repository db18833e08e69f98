// The panes beside the canvas: the story panels, the Sets panel and the linear view, all placed by
// the map's one panel layout, and the card editor on the map.
import { useEffect, useLayoutEffect, useMemo, useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { useStore } from 'zustand';
import { invoke, saveFileDialog, writeClipboardText } from '../../bridge';
import type { Board } from '../../document';
import type { DocumentSession } from '../../document-state';
import type { NarrativeAnalysis } from '../../story/playDocument';
import type { SelectionAnalysis } from './useSelectionAnalysis';
import { CanvasEditor } from '../editor/CanvasEditor';
import { editorSizeOf } from '../editor/editorSize';
import type { StoryMapLayout } from '../model/types';
import { exportFileName, exportText, type ExportFormat, type ExportScope } from '../reader/cardExport';
import { LinearView, type CueJump } from '../reader/LinearView';
import type { ReaderTrailStore } from '../reader/readerTrail';
import { createStoryPath, useStoryPathStore } from '../reader/storyPathStore';
import { typographyStyle } from './TypographyDialog';
import { SetsPanel } from '../sets/SetsPanel';
import { SetOrderDialog } from './SetOrderDialog';
import { StoryPanes } from '../panels/StoryPanes';
import { connectInReadingOrder } from '../connections/connectInReadingOrder';
import { readingCards } from '../sets/setTree';
import type { StoryMapStore } from '../store/storyMapStore';
import { cardTitle } from './mapNodes';
import type { MapSelectionStore } from './selectionStore';
import { useMapExportCommands } from './exportCommands';
import { usePanelLayout } from '../panels/usePanelLayout';
import { shownView } from '../story-tools/panelLayout';
import { publishShownPanels } from '../panels/panelRoom';
import { useRememberedWidth } from '../panels/useRememberedWidth';

export interface MapSidePanesProps {
  store: StoryMapStore;
  session: DocumentSession;
  layout: StoryMapLayout;
  boards: readonly Board[];
  selection: MapSelectionStore;
  analysis: NarrativeAnalysis | null;
  /** The analysis of the selected cards, for the views of the selection. */
  selectionAnalysis?: SelectionAnalysis;
  editing: string | null;
  onEditing(id: string | null): void;
  healthOpen: boolean;
  onHealthOpen(open: boolean): void;
  /** Hears what the linear view shows. */
  reader?: ReaderTrailStore;
}

function findCard(boards: readonly Board[], id: string) {
  for (let b = 0; b < boards.length; b++)
    for (let c = 0; c < boards[b]!.columns.length; c++) {
      const i = boards[b]!.columns[c]!.items.findIndex((item) => item.id === id);
      if (i >= 0) return { boardIndex: b, columnIndex: c, itemIndex: i, card: boards[b]!.columns[c]!.items[i]!, board: boards[b]!, column: boards[b]!.columns[c]! };
    }
  return null;
}

export function MapSidePanes({ store, session, layout, boards, selection, analysis, selectionAnalysis, editing, onEditing, healthOpen, onHealthOpen, reader }: MapSidePanesProps) {
  const { t } = useTranslation();
  const ids = useStore(selection, (s) => s.ids);
  const exact = useStore(selection, (s) => s.exact);
  const readOnly = useStore(session.store, (s) => s.readOnly);
  const settings = useStore(session.store, (s) => s.settings);
  const documentHandle = useStore(session.store, (s) => s.documentHandle);
  const activeBoard = useStore(session.store, (s) => s.activeBoard);
  const state = store.getState();
  const [readingSet, setReadingSet] = useState<string | null>(null);
  const [ordering, setOrdering] = useState<string | null>(null);
  const [proseEdit, setProseEdit] = useState<{ id: string; serial: number } | null>(null);
  const [cueJump, setCueJump] = useState<CueJump | null>(null);
  const [ownPath] = useState(createStoryPath);
  const pathStore = useStoryPathStore() ?? ownPath;
  const pathCards = useStore(pathStore, (s) => s.shown?.path.cardIds ?? null);
  const sets = layout.savedSelections ?? [];
  const switched = layout.preferences?.view;
  const fullWidth = layout.preferences?.fullWidth ?? null;
  const view = useMemo(() => (switched ? shownView(switched, fullWidth) : undefined), [switched, fullWidth]);
  // The panels share the map's own width, which the window's other panes narrow.
  const probe = useRef<HTMLSpanElement>(null);
  const [mainWidth, setMainWidth] = useState(() => window.innerWidth);
  useLayoutEffect(() => {
    const main = probe.current?.parentElement;
    if (!main) return;
    const measure = () => setMainWidth(main.clientWidth || window.innerWidth);
    measure();
    if (typeof ResizeObserver === 'undefined') return;
    const observer = new ResizeObserver(measure);
    observer.observe(main);
    return () => observer.disconnect();
  }, []);
  const placed = usePanelLayout(view, useMemo(() => ({ width: mainWidth }), [mainWidth]));
  const readerRef = useRememberedWidth<HTMLElement>('reader', placed.get('reader'));
  useEffect(() => publishShownPanels(placed.keys()), [placed]);
  const cardIds = useMemo(() => new Set(boards.flatMap((b) => b.columns.flatMap((c) => c.items.map((i) => i.id)))), [boards]);
  const selectedCards = ids.filter((id) => cardIds.has(id));
  const setCards = readingSet && sets.some((s) => s.id === readingSet) ? readingCards(sets, [readingSet]) : null;

  const editCard = (id: string, text: string) => {
    const now = session.getState();
    const at = findCard(now.boards, id);
    if (!at) return session.notify(t('storyMap.editor.changed'));
    session.dispatch({
      type: 'APPLY_MAP_DOCUMENT_ACTION',
      expectedBoards: now.boards,
      action: { type: 'EDIT_ITEM', boardIndex: at.boardIndex, columnIndex: at.columnIndex, itemIndex: at.itemIndex, item: { text } },
    });
    if (session.getState().boards === now.boards && text !== at.card.text) session.notify(t('storyMap.editor.changed'));
  };

  const exportCards = (list: readonly string[], scope: ExportScope, format: ExportFormat, destination: 'file' | 'clipboard', numbers: ReadonlyMap<string, number>) => {
    if (editing) return session.notify(t('storyMap.reader.export.finishEditing'));
    const located = list.map((id) => findCard(boards, id)).filter((c): c is NonNullable<typeof c> => !!c);
    const text = exportText(
      located.map((c, i) => ({ card: c.card, boardName: c.board.name, columnName: c.column.name, number: numbers.get(c.card.id) ?? i + 1 })),
      { format, headers: view?.readerHeaders ?? true, separators: view?.readerSeparators ?? true, assetSyntax: settings.exportAssetSyntax, pathMode: settings.exportPathMode },
    );
    const formatName = t(`storyMap.reader.export.${format}`);
    const done =
      destination === 'clipboard'
        ? writeClipboardText(text).then(() =>
            session.notify(t(scope === 'path' ? 'storyMap.reader.export.copiedPath' : 'storyMap.reader.export.copiedSelected', { count: located.length, format: formatName })),
          )
        : (async () => {
            const name = exportFileName(scope, located[0]?.board.name ?? '', format);
            const path = await saveFileDialog({ defaultPath: name, filters: [{ name: formatName, extensions: [format === 'markdown' ? 'md' : 'txt'] }] });
            if (path === null) return;
            await invoke('write_text_export', { path, content: text });
            session.notify(t('storyMap.reader.export.saved', { name: path.split('/').pop() }));
          })();
    done.catch((error: unknown) => session.notify(t('storyMap.reader.export.failed', { message: error instanceof Error ? error.message : String(error) })));
  };

  const blocked = editing
    ? t('storyMap.sets.finishEditing')
    : readOnly || state.protectedFile
      ? t('storyMap.sets.readOnly')
      : null;
  useMapExportCommands({
    boards,
    selection,
    editing: editing !== null,
    pathCards,
    activeBoard: boards[activeBoard] ?? null,
    quickExport: layout.preferences?.quickExport ?? 'clipboard-text',
    exportCards,
  });
  const titleOf = (id: string) => {
    const at = findCard(boards, id);
    return at ? cardTitle(at.card) || '…' : null;
  };
  const editingNode = editing ? layout.nodes[editing] : undefined;
  const editingCard = editing ? findCard(boards, editing) : null;

  return (
    <>
      <span ref={probe} hidden />
      {ordering ? <SetOrderDialog store={store} session={session} setId={ordering} onClose={() => setOrdering(null)} /> : null}
      {editing && editingNode && editingCard ? (
        <div className="story-map-editor-layer">
          <CanvasEditor
            text={editingCard.card.text}
            title={t('storyMap.editor.title')}
            size={editorSizeOf(editingNode.editorSize, editingNode.width, editingCard.card.text)}
            onCancel={() => onEditing(null)}
            onSave={(text) => {
              editCard(editing, text);
              onEditing(null);
            }}
            onResize={(size) => {
              const current = store.layout;
              const node = current?.nodes[editing];
              if (current && node) store.update({ ...current, nodes: { ...current.nodes, [editing]: { ...node, editorSize: size } } });
            }}
          />
        </div>
      ) : null}
      <StoryPanes
        store={store}
        session={session}
        layout={layout}
        boards={boards}
        selection={selection}
        analysis={analysis}
        selectionAnalysis={selectionAnalysis}
        healthOpen={healthOpen}
        onHealthOpen={onHealthOpen}
        onEditSource={(id) => !readOnly && onEditing(id)}
        onEditProse={(id) => {
          setReadingSet(null);
          selection.getState().select([id]);
          if (view?.reader === false) store.updatePreferences((p) => ({ ...p, fullWidth: null, view: { ...p.view, reader: true } }));
          setProseEdit((last) => ({ id, serial: (last?.serial ?? 0) + 1 }));
        }}
        view={view}
        placed={placed}
        onCueChosen={(cue) => {
          setReadingSet(null);
          setCueJump((last) => ({ cardId: cue.cardId, kind: cue.kind, type: cue.type, text: cue.text, ordinal: cue.ordinal, serial: (last?.serial ?? 0) + 1 }));
          if (view?.reader === false) store.updatePreferences((p) => ({ ...p, fullWidth: null, view: { ...p.view, reader: true } }));
        }}
      />
      {view?.selections && placed.has('selections') ? (
        <aside className="story-map-side story-map-sets-pane" style={{ width: placed.get('selections') }}>
          <SetsPanel
            sets={sets}
            selectedCards={selectedCards}
            titleOf={titleOf}
            blocked={blocked}
            onChange={(next) => store.changeSelections(next)}
            onRead={(id) => {
              setReadingSet(id);
              selection.getState().select(readingCards(sets, [id]), true);
              if (!switched?.reader) store.updatePreferences((p) => ({ ...p, view: { ...p.view, reader: true } }));
            }}
            onSelectCards={(list, mode) => {
              const now = selection.getState().ids;
              const next = mode === 'replace' ? [...list] : mode === 'add' ? [...now, ...list.filter((id) => !now.includes(id))] : now.filter((id) => !list.includes(id));
              selection.getState().select(next, true);
            }}
            onNotice={(text) => session.notify(text)}
            readingCardsOf={(id) => readingCards(sets, [id])}
            onApplyOrder={blocked ? undefined : setOrdering}
            onConnectSequence={readOnly ? undefined : (id) => connectInReadingOrder(session, store, readingCards(sets, [id]))}
          />
        </aside>
      ) : null}
      {view?.reader !== false && placed.has('reader') ? (
        <aside
          ref={readerRef}
          className="story-map-side story-map-reader-pane"
          data-reader-scroll=""
          style={{
            ...(layout.preferences ? typographyStyle(layout.preferences.readerTypography) : undefined),
            width: placed.get('reader'),
            // Without the canvas the linear view takes the rest of the window.
            flex: view?.canvas === false ? '1 1 auto' : undefined,
          }}
        >
          <LinearView
            boards={boards}
            settings={settings}
            selection={ids}
            exact={exact}
            setCards={setCards}
            analysis={analysis}
            counts={layout.preferences?.readerCounts ?? { words: true, chars: false, readingTime: true }}
            headers={view?.readerHeaders ?? true}
            separators={view?.readerSeparators ?? true}
            documentHandle={documentHandle}
            activeBoard={boards[activeBoard] ?? null}
            quickExport={layout.preferences?.quickExport ?? 'clipboard-text'}
            readerDisplay={layout.preferences?.readerDisplay}
            cueJump={cueJump}
            onQuickExport={(quick) => store.updatePreferences((p) => ({ ...p, quickExport: quick }))}
            onSelectCard={(id) => {
              setReadingSet(null);
              selection.getState().select([id]);
            }}
            onEdit={editCard}
            editRequest={proseEdit}
            onExport={exportCards}
            onShown={reader?.getState().show}
          />
        </aside>
      ) : null}
    </>
  );
}
