// The map's state above its surface: loading, unsaved or protected layouts, storage issues, and
// the ways out of them.
import { useState } from 'react';
import { useTranslation } from 'react-i18next';
import { invoke } from '../../bridge';
import { ConfirmDialog } from '../../ui';
import type { StoryMapStore } from '../store/storyMapStore';
import { useStoryMapState } from '../store/StoryMapProvider';
import './storyMap.css';

export function StoryMapStatus({ store }: { store: StoryMapStore | null }) {
  const { t } = useTranslation();
  const state = useStoryMapState(store);
  const [confirming, setConfirming] = useState(false);
  if (!store || !state || state.loading) return <p className="story-map-status" role="status">{t('storyMap.loading')}</p>;
  const issue = state.storageIssue;
  const message = state.error ?? (issue ? t(`storyMap.storage.${issue}`) : null) ?? state.notice;
  const count = state.layout ? Object.keys(state.layout.nodes).length : 0;
  return (
    <div className="story-map-status" data-story-map-saved={state.saved ? 'true' : 'false'} data-story-map-nodes={count}>
      <p role="status">{state.replacing ? t('storyMap.replacing') : state.saved ? t('storyMap.saved') : t('storyMap.unsaved')}</p>
      {message ? (
        <div className="story-map-alert" role="alert">
          <p>{message}</p>
          <div className="story-map-alert-actions">
            {state.recovery !== null ? (
              <button type="button" className="tm-button" disabled={state.replacing} onClick={() => void store.restoreRecovery()}>
                {t('storyMap.actions.restoreLocal')}
              </button>
            ) : null}
            {issue === 'folderAccess' ? (
              <button
                type="button"
                className="tm-button"
                onClick={() => {
                  const handle = store.handle;
                  void invoke('request_project_directory_access', { handle })
                    .then(() => store.reload())
                    .catch(() => undefined);
                }}
              >
                {t('storyMap.actions.allowFolderAccess')}
              </button>
            ) : null}
            {state.error && !state.protectedFile ? (
              <button type="button" className="tm-button" onClick={() => void store.flush().catch(() => undefined)}>
                {t('storyMap.actions.retrySaving')}
              </button>
            ) : null}
            <button type="button" className="tm-button" onClick={() => void store.reload()}>
              {t('storyMap.actions.reload')}
            </button>
            <button type="button" className="tm-button" disabled={state.replacing} onClick={() => setConfirming(true)}>
              {t('storyMap.actions.reset')}
            </button>
          </div>
        </div>
      ) : null}
      {confirming ? (
        <ConfirmDialog
          title={t('storyMap.resetDialog.title')}
          message={t('storyMap.resetDialog.message')}
          confirmLabel={t('storyMap.resetDialog.confirm')}
          cancelLabel={t('common.cancel')}
          onCancel={() => setConfirming(false)}
          onConfirm={() => {
            setConfirming(false);
            void store.reset();
          }}
        />
      ) : null}
    </div>
  );
}
