// The workspace with a document: header, side panel, main area and the utility panel. The
// board, outline and story map fill the main area once they exist.
import type { CSSProperties } from 'react';
import { useTranslation } from 'react-i18next';
import { useStore } from 'zustand';
import { handleFileName } from '../document-handle';
import { BackupFailedPrompt, useDocumentSession } from '../document-state';
import { dimmingInputsOf, effectiveFocusMode, focusDimmingLevel, isDimmingActive } from './dimming';
import { useDocumentNavigator } from './DocumentNavigator';
import { DocumentsDrawer } from './DocumentsDrawer';
import { UtilityPanel } from './UtilityPanel';

export function WorkspaceFrame() {
  const { t } = useTranslation();
  const session = useDocumentSession();
  const state = useStore(session.store);
  const navigator = useDocumentNavigator();
  const board = state.boards[state.activeBoard];
  const dimming = dimmingInputsOf(state);
  const active = isDimmingActive(dimming);
  const mode = effectiveFocusMode(state.focusMode, dimming.focusedColumnInReadView);
  const style = { '--focus-dimming-level': String(focusDimmingLevel(state.focusDimmingIntensity)) } as CSSProperties;
  const chromeDimmed = state.focusMode !== 'off' && state.activePanel === 'main';

  return (
    <div className="workspace-window" style={style}>
      <header className="workspace-header" data-focus-dim-chrome={chromeDimmed ? 'true' : undefined}>
        {navigator.navigatesInternally && (
          <button type="button" onClick={() => navigator.setDrawerOpen(true)}>
            {t('workspace.title')}
          </button>
        )}
        <span className="workspace-file">{handleFileName(state.documentHandle)}</span>
        {state.readOnly && <span className="workspace-badge">{t('workspace.readOnlyBadge')}</span>}
      </header>
      <div className="workspace-row">
        <aside className="side-panel" aria-label={t('workspace.boards')}>
          <ul>
            {state.boards.map((b, i) => (
              <li key={b.id} aria-current={i === state.activeBoard ? 'true' : undefined}>
                {b.name}
              </li>
            ))}
          </ul>
        </aside>
        <main
          className="main-area"
          aria-label={board?.name ?? t('workspace.board')}
          data-focus-dimming-active={active ? 'true' : undefined}
          data-focus-mode={active ? mode : undefined}
        >
          {board && <h1 className="main-area-board">{board.name}</h1>}
          <ul className="main-area-columns">
            {board?.columns.map((column) => (
              <li key={column.id}>
                {column.name} · {t('common.cardCount', { count: column.items.length })}
              </li>
            ))}
          </ul>
          <p className="surface-placeholder">{t('window.placeholder', { name: t('workspace.board') })}</p>
        </main>
        <UtilityPanel />
      </div>
      <DocumentsDrawer />
      <BackupFailedPrompt session={session} />
    </div>
  );
}
