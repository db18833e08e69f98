// The story map's AI entries in the palette, opening requests scoped by the map's selection.
import { useCommandContribution } from '../../command-palette/contributions';
import { analyse } from '../../story-map/commands/work';
import { showToast } from '../../workspace/toasts';
import { askSubjects, subjectRequest } from '../story/mapAskSubjects';
import { mapStoryRequest, storyIntentsFor } from '../story/mapStoryRequest';
import { mapAskRequest, mapEditRequest, mapRewriteRequest, mapScope, mapScopeLabel } from './mapRequests';
import { useWorkspaceStore } from './workspaceStore';

export function useMapAiCommands(selectedIds: () => readonly string[], previewing: () => boolean): void {
  const store = useWorkspaceStore();
  useCommandContribution(
    'storyMap.ai',
    (ctx) => {
      if (!store) return [];
      const selected = selectedIds();
      const scope = mapScope(ctx.state.boards, selected);
      const label = mapScopeLabel(ctx.t, scope, previewing());
      const editable = !ctx.state.readOnly && !ctx.state.fileConflict;
      const rewrite = editable ? mapRewriteRequest(ctx.state, scope, label) : null;
      const ask = mapAskRequest(ctx.state, scope, label);
      const analysis = analyse(ctx.state, 'map').analysis;
      const entry = (id: string, title: string, run: () => void) => ({ id, section: 'storyMapSelection' as const, title, isAvailable: () => true, run });
      const subjects = askSubjects(analysis, selected, scope).filter((s) => s !== 'selection') as ('health' | 'relationship' | 'route')[];
      const intents = editable ? storyIntentsFor(selected, scope.cardIds, analysis.health.issues) : [];
      return [
        entry('storyMap.ai.ask', ctx.t(selected.length === 0 ? 'ai.mapMenu.askMap' : 'ai.mapMenu.askSelection'), () => store.open(ask)),
        ...subjects.map((subject) =>
          entry(`storyMap.ai.ask.${subject}`, ctx.t(`ai.mapMenu.subjects.${subject}`), () => store.open(subjectRequest(ask, subject, analysis, selected, scope, ctx.t))),
        ),
        ...(rewrite ? [entry('storyMap.ai.rewrite', ctx.t('ai.mapMenu.rewrite'), () => store.open(rewrite))] : []),
        ...(editable ? [entry('storyMap.ai.plan', ctx.t('ai.mapMenu.actions.plan'), () => store.open(mapEditRequest(ctx.state, scope, label)))] : []),
        ...intents.map((intent) =>
          entry(`storyMap.ai.${intent}`, ctx.t(`ai.mapMenu.actions.${intent}`), () => {
            const made = mapStoryRequest(ctx.state.boards, selected, scope, intent, label, analysis.health.issues);
            if ('refusal' in made) void showToast(ctx.t(made.refusal));
            else store.open({ ...made.request, instruction: ctx.t(`ai.structural.${intent}Hint`) }, { baseline: ctx.state });
          }),
        ),
      ];
    },
    !!store,
  );
}
