// The story panels beside the canvas: Story Health, the Inspector, the Library and the Cues
// list, each at the width the map's panel layout gives it, their changes run as story commands on
// the map.
import { useMemo } from 'react';
import { useStore } from 'zustand';
import type { Board } from '../../document';
import type { DocumentSession } from '../../document-state';
import { useCardServices } from '../../cards/cardServices';
import { playControls } from '../../play/window/playControls';
import type { NarrativeAnalysis } from '../../story';
import { selectedCardsOf, type SelectionAnalysis } from '../canvas/useSelectionAnalysis';
import type { MapSelectionStore } from '../canvas/selectionStore';
import type { StoryMapLayout } from '../model/types';
import type { MapViewSwitches } from '../model/preferences';
import type { StoryMapStore } from '../store/storyMapStore';
import { PANEL_SPECS, readPanelWidth, type MapPanel } from '../story-tools/panelLayout';
import { shownBoardIds } from '../canvas/boardVisibility';
import { runOnMap } from '../story-tools/storyToolCommands';
import { isIncludedBoard } from '../commands';
import { CuesPanel } from './CuesPanel';
import { MapOutline } from './MapOutline';
import type { CueEntry } from '../story-tools/cues';
import { InspectorPanel } from './InspectorPanel';
import { LibraryPanel } from './LibraryPanel';
import { StoryHealthPanel } from './StoryHealthPanel';
import './storyPanels.css';

export interface StoryPanesProps {
  store: StoryMapStore;
  session: DocumentSession;
  layout: StoryMapLayout;
  boards: readonly Board[];
  selection: MapSelectionStore;
  analysis: NarrativeAnalysis | null;
  /** The analysis of the selected cards, for the views of the selection. */
  selectionAnalysis?: SelectionAnalysis;
  healthOpen: boolean;
  onHealthOpen(open: boolean): void;
  /** Shows the card's passage in the linear view with its editor open. */
  onEditProse?(id: string): void;
  /** Opens the card's editor on the map. */
  onEditSource?(id: string): void;
  /** A cue chosen in the Cues panel, after its card was selected. */
  onCueChosen(cue: CueEntry): void;
  /** The panes shown (full width taken into account). */
  view: MapViewSwitches | undefined;
  /** Panel → width of the panels the window has room for. */
  placed: ReadonlyMap<MapPanel, number>;
}

function storedWidth(panel: MapPanel): number {
  try {
    return readPanelWidth(panel, window.localStorage.getItem(PANEL_SPECS[panel].key));
  } catch {
    return PANEL_SPECS[panel].width;
  }
}

export function StoryPanes({ store, session, layout, boards, selection, analysis, selectionAnalysis, healthOpen, onHealthOpen, onEditProse, onEditSource, onCueChosen, view, placed }: StoryPanesProps) {
  const ids = useStore(selection, (s) => s.ids);
  const readOnly = useStore(session.store, (s) => s.readOnly || s.fileConflict !== null);
  const settings = useStore(session.store, (s) => s.settings);
  const activeBoard = useStore(session.store, (s) => s.activeBoard);
  const selectedCards = useMemo(() => selectedCardsOf(ids, boards), [ids, boards]);
  // What the map draws: with "Only show active board" that board alone.
  const shownActive = view?.activeBoardOnly ? (boards[activeBoard]?.id ?? null) : null;
  const visibleBoardIds = useMemo(() => new Set(shownBoardIds(layout, shownActive)), [layout, shownActive]);
  const cardServices = useCardServices();
  const importMedia = (pick: typeof cardServices.pickAudioFile) => async () => {
    const picked = await pick?.({ handle: session.getState().documentHandle, boardName: boards[activeBoard]?.name ?? '' });
    return picked ? (/^!\[\[(.+)\]\]$/.exec(picked)?.[1] ?? picked) : null;
  };
  const activeBoardIncluded = boards[activeBoard] ? isIncludedBoard(session.getState(), boards[activeBoard]!) : false;
  const run = (command: Parameters<typeof runOnMap>[1]) => runOnMap({ store, session, selection }, command);
  const select = (list: string[]) => selection.getState().select(list, true);
  const visibleBoardList = useMemo(() => [...visibleBoardIds], [visibleBoardIds]);
  const hide = (panel: 'outline' | 'inspector' | 'library' | 'cues') => store.updatePreferences((p) => ({ ...p, view: { ...p.view, [panel]: false } }));
  const pane = (panel: MapPanel, body: React.ReactNode, name: string = panel) => (
    <aside className={`story-map-side story-map-${name}-pane`} style={{ width: name === panel ? (placed.get(panel) ?? storedWidth(panel)) : storedWidth(panel) }}>
      {body}
    </aside>
  );
  return (
    <>
      {view?.outline && placed.has('outline')
        ? pane('outline', <MapOutline session={session} store={store} boards={boards} selection={selection} visibleBoardIds={visibleBoardList} onClose={() => hide('outline')} />)
        : null}
      {/* Story Health takes the inspector's width: it is the inspector's report of the whole story. */}
      {healthOpen
        ? pane('inspector', <StoryHealthPanel health={analysis?.health ?? null} boards={boards} onSelectCards={select} onClose={() => onHealthOpen(false)} />, 'health')
        : null}
      {view?.inspector && placed.has('inspector')
        ? pane(
            'inspector',
            <InspectorPanel
              boards={boards}
              analysis={analysis}
              selectionAnalysis={selectionAnalysis}
              selectedCards={selectedCards}
              readOnly={readOnly}
              run={run}
              onSelectCards={select}
              onPlayFrom={(id) => playControls.playFromCard(id)}
              onEditProse={onEditProse}
              onEditSource={onEditSource}
              onClose={() => hide('inspector')}
            />,
          )
        : null}
      {view?.library && placed.has('library')
        ? pane(
            'library',
            <LibraryPanel
              doc={analysis?.doc ?? null}
              boards={boards}
              namespace={settings.playMode.namespace}
              activeBoardId={boards[activeBoard]?.id ?? null}
              readOnly={readOnly}
              run={run}
              onSelectCards={select}
              onImportAudio={importMedia(cardServices.pickAudioFile)}
              onImportImage={cardServices.pickImageFile ? importMedia(cardServices.pickImageFile) : undefined}
              boardIncluded={activeBoardIncluded}
              onClose={() => hide('library')}
            />,
          )
        : null}
      {view?.cues && placed.has('cues')
        ? pane(
            'cues',
            <CuesPanel
              boards={boards}
              storyCues={settings.storyCues}
              activeBoard={activeBoard}
              visibleBoardIds={visibleBoardIds}
              onSelectCue={(cue) => {
                select([cue.cardId]);
                onCueChosen(cue);
              }}
              onClose={() => hide('cues')}
            />,
          )
        : null}
    </>
  );
}
