// A `plot` fence: a chip or the plot itself; the chip opens the plot viewer.
import { lazy, Suspense } from 'react';
import { useTranslation } from 'react-i18next';
import { useCardOptions } from '../cardContext';
import { useCardContentServices } from '../services';
import type { EmbedDisplay } from '../types';

const PlotRenderer = lazy(() => import('../../plot-viewer/PlotRenderer'));

export function PlotEmbed(props: { code: string; display: EmbedDisplay }) {
  const { t } = useTranslation();
  const services = useCardContentServices();
  const { themeVariant } = useCardOptions();
  const theme = themeVariant ?? 'light';
  const open = () => services.presentSurface({ kind: 'plot', payload: { code: props.code, themeVariant: theme } });
  if (props.display === 'badge') {
    return <button type="button" className="kanban-diagram-chip" onClick={open}>{t('cardContent.plot')}</button>;
  }
  return (
    <div className="kanban-plot">
      <Suspense fallback={<span className="kanban-embed-loading">{t('cardContent.renderingPlot')}</span>}>
        {/* Panning inside a card would fight the card's own drag. */}
        <PlotRenderer code={props.code} interactive={false} className={`plot-renderer--${theme}`} />
      </Suspense>
    </div>
  );
}
