// Stands in for an image or embed whose file is not ready to show.
import { useTranslation } from 'react-i18next';
import { requestAssetAccessPrompt } from '../../asset-access';
import type { AssetView } from '../types';

const STATUS_KEY: Record<Exclude<AssetView['status'], 'ready'>, string> = {
  preparing: 'cardContent.asset.preparing',
  unavailable: 'cardContent.asset.unavailable',
  missing: 'assetState.missing',
  offline: 'assetState.offline',
  failed: 'assetState.failed',
  permissionRequired: 'assetState.permissionRequired',
  refused: 'assetState.refused',
};

const REFUSAL_KEY: Record<'outside' | 'absolute', string> = {
  outside: 'assetState.refusedOutside',
  absolute: 'assetState.refusedAbsolute',
};

export interface AssetPlaceholderProps {
  status: Exclude<AssetView['status'], 'ready'>;
  filename: string;
  inline?: boolean;
  width?: number | null;
  height?: number | null;
  retry?: () => void;
  /** Why a refused reference is refused. */
  refusal?: 'outside' | 'absolute';
}

export function AssetPlaceholder({ status, filename, inline, width, height, retry, refusal }: AssetPlaceholderProps) {
  const { t } = useTranslation();
  const text = t(status === 'refused' && refusal ? REFUSAL_KEY[refusal] : STATUS_KEY[status]);
  const style = inline
    ? undefined
    : { width: Math.min(width ?? 160, 9999), height: Math.min(height ?? 90, 200), maxWidth: '100%' };
  return (
    <span
      className={inline ? 'kanban-asset-chip' : 'kanban-asset-placeholder'}
      data-asset-state={status}
      aria-busy={status === 'preparing' || undefined}
      title={`${filename} — ${text}`}
      style={style}
    >
      <span className="kanban-asset-name">{filename}</span>
      <span className="kanban-asset-status">{text}</span>
      {retry && (status === 'offline' || status === 'failed') && (
        <button
          type="button"
          onClick={(event) => {
            // The card underneath must not take the click as its own.
            event.stopPropagation();
            retry();
          }}
        >
          {t('assetState.retry')}
        </button>
      )}
      {status === 'permissionRequired' && (
        <button
          type="button"
          onClick={(event) => {
            event.stopPropagation();
            requestAssetAccessPrompt();
          }}
        >
          {t('assetState.allowAccess')}
        </button>
      )}
    </span>
  );
}
