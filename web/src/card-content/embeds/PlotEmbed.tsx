// A `plot` fence: a chip or the plot itself; the chip opens the plot viewer.
import { lazy, Suspense } from 'react';
import { useTranslation } from 'react-i18next';
import { useCardOptions } from '../cardContext';
import { useCardContentServices } from '../services';
import type { EmbedDisplay } from '../types';

const PlotView = lazy(() => import('../plot/PlotView'));

export function PlotEmbed(props: { code: string; display: EmbedDisplay }) {
  const { t } = useTranslation();
  const services = useCardContentServices();
  const { themeVariant } = useCardOptions();
  const open = () => services.presentSurface({ kind: 'plot', payload: { code: props.code } });
  if (props.display === 'badge') {
    return <button type="button" className="kanban-diagram-chip" onClick={open}>{t('cardContent.plot')}</button>;
  }
  return (
    <div className="kanban-plot">
      <Suspense fallback={<span className="kanban-embed-loading">{t('cardContent.renderingPlot')}</span>}>
        <PlotView code={props.code} theme={themeVariant ?? 'light'} />
      </Suspense>
    </div>
  );
}
