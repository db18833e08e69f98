// The story map's AI entries in the palette, opening requests scoped by the map's selection.
import { useCommandContribution } from '../../command-palette/contributions';
import { mapAskRequest, mapEditRequest, mapRewriteRequest, mapScope, mapScopeLabel } from './mapRequests';
import { useWorkspaceStore } from './workspaceStore';

export function useMapAiCommands(selectedIds: () => readonly string[], previewing: () => boolean): void {
  const store = useWorkspaceStore();
  useCommandContribution(
    'storyMap.ai',
    (ctx) => {
      if (!store) return [];
      const scope = mapScope(ctx.state.boards, selectedIds());
      const label = mapScopeLabel(ctx.t, scope, previewing());
      const editable = !ctx.state.readOnly;
      const rewrite = editable ? mapRewriteRequest(ctx.state, scope, label) : null;
      return [
        {
          id: 'storyMap.ai.ask',
          section: 'storyMapSelection' as const,
          title: ctx.t(selectedIds().length === 0 ? 'ai.mapMenu.askMap' : 'ai.mapMenu.askSelection'),
          isAvailable: () => true,
          run: () => store.open(mapAskRequest(ctx.state, scope, label)),
        },
        ...(rewrite ? [{ id: 'storyMap.ai.rewrite', section: 'storyMapSelection' as const, title: ctx.t('ai.mapMenu.rewrite'), isAvailable: () => true, run: () => store.open(rewrite) }] : []),
        ...(editable
          ? [{ id: 'storyMap.ai.plan', section: 'storyMapSelection' as const, title: ctx.t('ai.mapMenu.actions.plan'), isAvailable: () => true, run: () => store.open(mapEditRequest(ctx.state, scope, label)) }]
          : []),
      ];
    },
    !!store,
  );
}
