// The tools of the one selected connection, above the canvas.
import { useTranslation } from 'react-i18next';
import { edgeTools, type EdgeToolActions } from './edgeTools';

export type EdgeToolsProps = EdgeToolActions;

export function EdgeTools(props: EdgeToolsProps) {
  const { t } = useTranslation();
  return (
    <div className="story-edge-tools" role="toolbar" aria-label={t('storyTools.connect.edgeTools')} data-edge-tools="">
      {edgeTools(props, t).map((tool) => (
        <button key={tool.id} type="button" className="tm-button" disabled={tool.disabled} onClick={tool.run}>
          <tool.icon size={14} aria-hidden="true" /> {tool.label}
        </button>
      ))}
    </div>
  );
}
