// A `mermaid` fence: a chip or the diagram itself; both open the diagram viewer.
import { useEffect, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { useCardOptions } from '../cardContext';
import { sanitizeSvg } from '../sanitize';
import { useCardContentServices } from '../services';
import type { EmbedDisplay } from '../types';

type State = { kind: 'rendering' } | { kind: 'done'; svg: string } | { kind: 'error'; message: string };

export function MermaidEmbed(props: { code: string; display: EmbedDisplay }) {
  const { t } = useTranslation();
  const options = useCardOptions();
  const services = useCardContentServices();
  const theme = options.themeVariant ?? 'light';
  const [state, setState] = useState<State>({ kind: 'rendering' });
  const open = () => services.presentSurface({ kind: 'mermaid', payload: { code: props.code, themeVariant: theme } });

  useEffect(() => {
    if (props.display !== 'embed') return;
    let live = true;
    setState({ kind: 'rendering' });
    services.renderDiagram(props.code, theme).then(
      (svg) => live && setState({ kind: 'done', svg }),
      (error: unknown) => live && setState({ kind: 'error', message: error instanceof Error ? error.message : String(error) }),
    );
    return () => {
      live = false;
    };
  }, [props.code, props.display, theme, services]);

  if (props.display === 'badge') {
    return <button type="button" className="kanban-diagram-chip" onClick={open}>{t('cardContent.mermaid')}</button>;
  }
  return (
    <div className="kanban-mermaid" role="button" tabIndex={0} aria-label={t('cardContent.openMermaid')} onClick={open}
      onKeyDown={(event) => event.key === 'Enter' && open()}>
      {state.kind === 'rendering' && <span className="kanban-embed-loading">{t('cardContent.renderingMermaid')}</span>}
      {state.kind === 'error' && <span className="kanban-embed-error">{state.message}</span>}
      {/* Sanitised again here, whichever renderer the window supplied. */}
      {state.kind === 'done' && <div className="kanban-mermaid-svg" dangerouslySetInnerHTML={{ __html: sanitizeSvg(state.svg) }} />}
    </div>
  );
}
