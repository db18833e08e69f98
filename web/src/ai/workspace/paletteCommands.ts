// The AI panel's palette entries and the global AI commands.
import type { CommandContext, PaletteCommand, Translate } from '../../command-palette/types';
import type { DocumentWindowState } from '../../document-state/state';
import { openAskProject, openDraftCards, openEdit, openRewrite } from './entryPoints';
import { MODES } from './requests';
import { boardSelection, boardSelectionActions } from './selectionActions';
import type { WorkspaceStore } from './workspaceStore';

export const TOGGLE_KEYS_MAC = ['⌘', '⌥', '7'];
export const TOGGLE_KEYS = ['Ctrl', 'Alt', '7'];

function focusedItem(state: DocumentWindowState) {
  const column = state.boards[state.focusedBoardIndex]?.columns[state.focusedColumnIndex];
  const item = state.focusedItemIndex === null ? undefined : column?.items[state.focusedItemIndex];
  return { column, item };
}

export function workspaceCommands(store: WorkspaceStore, ctx: CommandContext, running: boolean): PaletteCommand[] {
  const { t } = ctx;
  const { visible, active, tabs } = store.getState();
  const always = () => true;
  const shownVisible = () => store.getState().visible;
  const commands: PaletteCommand[] = [
    { id: 'ai.workspace.toggle', section: 'view', title: t(visible ? 'ai.workspace.hide' : 'ai.workspace.show'), isAvailable: always, run: () => store.toggle() },
    ...MODES.map((mode) => ({
      id: `ai.workspace.${mode}`,
      section: 'view' as const,
      title: t('ai.workspace.openMode', { mode: t(`ai.modes.${mode}.switch`) }),
      isAvailable: always,
      run: () => {
        store.show();
        store.setActive(mode);
      },
    })),
    { id: 'ai.workspace.sections.false', section: 'view', title: t('ai.workspace.collapseAll'), isAvailable: shownVisible, run: () => store.setSections(false) },
    { id: 'ai.workspace.sections.true', section: 'view', title: t('ai.workspace.expandAll'), isAvailable: shownVisible, run: () => store.setSections(true) },
  ];
  for (const a of boardSelectionActions(ctx.state, store).filter((x) => x.mode === active))
    commands.push({
      id: `ai.workspace.selection.${a.id}`,
      section: 'cards',
      title: t('ai.workspace.selectionAction', { action: t(a.labelKey, a.values) }),
      isAvailable: () => shownVisible() && !running,
      run: () => a.run(),
    });
  const tab = tabs[active];
  if (tab.current && selectionDiffers(store, ctx.state)) {
    const shownAction = boardSelectionActions(ctx.state, store).filter((x) => x.mode === active);
    const action = shownAction.find((a) => a.id === tab.current!.actionId) ?? shownAction[0];
    if (action) commands.push({ id: 'ai.workspace.updateSelection', section: 'cards', title: t('ai.workspace.updateSelection'), isAvailable: () => !running, run: () => action.run({ draft: store.drafts.get(tab.current!.id) ?? null }) });
  }
  if (tab.current && tab.history.length > 0)
    [tab.current, ...[...tab.history].reverse()].forEach((owner, i) =>
      commands.push({
        id: `ai.workspace.request.${owner.id}`,
        section: 'cards',
        title: t('ai.workspace.selectionAction', {
          action: i === 0 ? t('ai.workspace.currentSelection') : t('ai.workspace.previousSelection', { number: i }),
        }),
        isAvailable: shownVisible,
        run: () => store.showHistory(active, owner.id),
      }),
    );
  return commands;
}

export function globalAiCommands(store: WorkspaceStore, t: Translate, openSettings: () => void): PaletteCommand[] {
  return [
    { id: 'aiManagePrompts', section: 'settings', title: t('commandPalette.aiPrompts.manage'), isAvailable: () => true, run: openSettings },
    {
      id: 'aiDraftCards',
      section: 'cards',
      title: t('ai.draft.title'),
      description: t('ai.draft.paletteDescription'),
      isAvailable: (ctx) => ctx.state.boards.some((b) => b.columns.length > 0),
      run: (ctx) => {
        const { column, item } = focusedItem(ctx.state);
        if (!column) return;
        const last = column.items.length - 1;
        const itemIndex = item ? ctx.state.focusedItemIndex : last >= 0 ? last : null;
        openDraftCards(store, { boardIndex: ctx.state.focusedBoardIndex, columnIndex: ctx.state.focusedColumnIndex, itemIndex, cardId: (item ?? column.items[last])?.id ?? null });
      },
    },
    { id: 'aiAskProject', section: 'cards', title: t('ai.ask.aboutProject'), description: t('ai.ask.paletteDescription'), isAvailable: (ctx) => ctx.state.documentHandle !== null, run: (ctx) => openAskProject(store, ctx.state) },
    {
      id: 'aiRewriteCard',
      section: 'cards',
      title: t('ai.rewrite.title'),
      description: t('ai.rewrite.paletteDescription'),
      isAvailable: (ctx) => focusedItem(ctx.state).item?.kind === 'card',
      run: (ctx) => {
        const { item } = focusedItem(ctx.state);
        if (!item || ctx.state.focusedItemIndex === null) return;
        openRewrite(store, { boardIndex: ctx.state.focusedBoardIndex, columnIndex: ctx.state.focusedColumnIndex, itemIndex: ctx.state.focusedItemIndex, cardId: item.id, cardText: item.text });
      },
    },
    {
      id: 'aiEditCards',
      section: 'cards',
      title: t('ai.edit.title'),
      description: t('ai.edit.paletteDescription'),
      isAvailable: (ctx) => !!focusedItem(ctx.state).column,
      run: (ctx) => {
        const { column, item } = focusedItem(ctx.state);
        if (!column) return;
        const place = { boardIndex: ctx.state.focusedBoardIndex, columnIndex: ctx.state.focusedColumnIndex };
        if (item) openEdit(store, { ...place, itemIndex: ctx.state.focusedItemIndex, scopeKind: 'cards', cardId: item.id, cardIds: [item.id] });
        else openEdit(store, { ...place, itemIndex: column.items.length > 0 ? 0 : null, scopeKind: 'column', cardId: column.items[0]?.id ?? null, cardIds: [] });
      },
    },
  ];
}

/** Whether "Update selection" applies to the shown request. */
export function selectionDiffers(store: WorkspaceStore, state: DocumentWindowState): boolean {
  const shown = store.getState().tabs[store.getState().active].current;
  if (!shown || shown.request.onAccept || shown.request.selection) return false;
  const now = boardSelection(state).ids;
  return now.length !== shown.selectionIds.length || now.some((id, i) => id !== shown.selectionIds[i]);
}

