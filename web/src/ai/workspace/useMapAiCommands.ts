// The story map's AI entries in the palette, opening requests scoped by the map's selection.
import { useCommandContribution } from '../../command-palette/contributions';
import type { Board } from '../../document';
import { analysisForCards, selectedCardsOf, type SelectionAnalysis } from '../../story-map/canvas/useSelectionAnalysis';
import type { NarrativeAnalysis } from '../../story/playDocument';
import { analyse } from '../../story-map/commands/work';
import { showToast } from '../../workspace/toasts';
import { askSubjects, subjectRefusal, subjectRequest, type MapReading } from '../story/mapAskSubjects';
import { storyRequestOnMap, withMapLayout, type MapLayoutSource } from '../story/mapLayoutHooks';
import { mapDraftRequest, mapStoryRequest, storyIntentsFor } from '../story/mapStoryRequest';
import { mapAskRequest, mapEditRequest, mapRewriteRequest, mapScope, mapScopeLabel } from './mapRequests';
import type { AiRequest } from './requests';
import { useWorkspaceStore } from './workspaceStore';

/** What the map lends its AI requests: its layout, the linear view's reading and a way to show a card. */
export interface MapAiHooks extends MapLayoutSource {
  reading(): MapReading | null;
  reveal(cardId: string): void;
  /** The analysis of the selected cards, while one runs beside the whole document's. */
  selectionAnalysis?(): SelectionAnalysis | null;
}

/** Story Health of the selection: its own analysis when that was made for exactly the selected cards. */
export function healthAnalysisOf(whole: NarrativeAnalysis, selected: readonly string[], boards: readonly Board[], selection: SelectionAnalysis | null | undefined): NarrativeAnalysis {
  return analysisForCards(selection, whole, selectedCardsOf(selected, boards)) ?? whole;
}

export function useMapAiCommands(selectedIds: () => readonly string[], previewing: () => boolean, map?: MapAiHooks): void {
  const store = useWorkspaceStore();
  useCommandContribution(
    'storyMap.ai',
    (ctx) => {
      if (!store) return [];
      const selected = selectedIds();
      const scope = mapScope(ctx.state.boards, selected);
      const label = mapScopeLabel(ctx.t, scope, previewing());
      const editable = !ctx.state.readOnly && !ctx.state.fileConflict;
      const held = (request: AiRequest) => (map ? withMapLayout(request, map) : request);
      const rewrite = editable ? mapRewriteRequest(ctx.state, scope, label) : null;
      const ask: AiRequest = { ...mapAskRequest(ctx.state, scope, label), ...(map ? { onNavigate: map.reveal } : {}) };
      const draft = mapDraftRequest(ctx.state.boards, selected, editable, label);
      const analysis = analyse(ctx.state, 'map').analysis;
      const health = healthAnalysisOf(analysis, selected, ctx.state.boards, map?.selectionAnalysis?.());
      const reading = map?.reading() ?? null;
      const entry = (id: string, title: string, run: () => void) => ({ id, section: 'storyMapSelection' as const, title, isAvailable: () => true, run });
      const subjects = askSubjects(analysis, selected, scope, reading, health).filter((s) => s !== 'selection') as Exclude<ReturnType<typeof askSubjects>[number], 'selection'>[];
      const intents = editable ? storyIntentsFor(selected, scope.cardIds, analysis.health.issues) : [];
      return [
        entry('storyMap.ai.ask', ctx.t(selected.length === 0 ? 'ai.mapMenu.askMap' : 'ai.mapMenu.askSelection'), () => store.open(ask)),
        ...subjects.map((subject) =>
          entry(`storyMap.ai.ask.${subject}`, ctx.t(`ai.mapMenu.subjects.${subject}`), () => {
            const refusal = subjectRefusal(subject, map?.reading() ?? null);
            if (refusal) void showToast(ctx.t(refusal));
            else store.open(subjectRequest(ask, subject, subject === 'health' ? health : analysis, selected, scope, ctx.t, map?.reading() ?? null));
          }),
        ),
        ...(rewrite ? [entry('storyMap.ai.rewrite', ctx.t('ai.mapMenu.rewrite'), () => store.open(held(rewrite)))] : []),
        ...(draft ? [entry('storyMap.ai.draft', ctx.t('ai.mapMenu.actions.draft'), () => store.open(held(draft)))] : []),
        ...(editable ? [entry('storyMap.ai.plan', ctx.t('ai.mapMenu.actions.plan'), () => store.open(held(mapEditRequest(ctx.state, scope, label))))] : []),
        ...intents.map((intent) =>
          entry(`storyMap.ai.${intent}`, ctx.t(`ai.mapMenu.actions.${intent}`), () => {
            const made = mapStoryRequest(ctx.state.boards, selected, scope, intent, label, analysis.health.issues);
            if ('refusal' in made) void showToast(ctx.t(made.refusal));
            else {
              const request = { ...made.request, instruction: ctx.t(`ai.structural.${intent}Hint`) };
              store.open(map ? storyRequestOnMap(request, map, (again) => store.open(again)) : request, { baseline: ctx.state });
            }
          }),
        ),
      ];
    },
    !!store,
  );
}
