// A card instance `![label](#^mk-id)`: another card's content (or one block of it) framed in this
// card, never the card itself through any chain of instances.
import { useTranslation } from 'react-i18next';
import { CardContent } from '../CardContent';
import { InstanceChainContext, useCardOptions, useInstanceChain } from '../cardContext';
import { useCardContentServices, useSourcesVersion } from '../services';
import type { InstanceResolution } from '../types';

const MISSING_KEY: Record<Extract<InstanceResolution, { status: 'missing' }>['reason'], string> = {
  'cross-file-loading': 'cardContent.loadingCrossFile',
  'cross-file-unsupported': 'cardContent.instance.crossFile',
  'section-not-found': 'cardContent.instance.sectionNotFound',
  'source-not-found': 'cardContent.instance.sourceNotFound',
};

/** Whether showing the source card here would embed a card inside itself. */
export function isCircularInstance(sourceId: string, currentCardId: string | undefined, chain: readonly string[]): boolean {
  return sourceId === currentCardId || chain.includes(sourceId);
}

export function InstanceEmbed(props: { target: string; label: string; mode: 'block' | 'card' }) {
  const { t } = useTranslation();
  const options = useCardOptions();
  const chain = useInstanceChain();
  const services = useCardContentServices();
  useSourcesVersion();
  const resolution: InstanceResolution =
    services.resolveInstance?.(props.target, props.mode) ?? { status: 'missing', reason: 'source-not-found' };
  const found = resolution.status === 'found' ? resolution : null;
  const label = props.label.trim() !== '' ? props.label : (found?.sourceTitle ?? '');
  const heading = `${t(props.mode === 'block' ? 'cardContent.instance.block' : 'cardContent.instance.card')}: ${label}`;

  let body: React.ReactNode;
  if (!found) {
    body = <p className="kanban-instance-message">{t(MISSING_KEY[(resolution as { reason: keyof typeof MISSING_KEY }).reason])}</p>;
  } else if (isCircularInstance(found.sourceId, options.cardId, chain)) {
    body = <p className="kanban-instance-message kanban-embed-error">{t('cardContent.instance.circular')}</p>;
  } else {
    const nextChain = options.cardId ? [...chain, options.cardId] : chain;
    body = (
      <InstanceChainContext.Provider value={nextChain}>
        <CardContent
          text={found.content}
          options={{ ...options, syntax: found.sourceSyntax, cardId: found.sourceId, trackSource: false, cues: null }}
        />
      </InstanceChainContext.Provider>
    );
  }
  return (
    <section className="kanban-instance" aria-label={heading}>
      <header className="kanban-instance-header">
        <span>{heading}</span>
        {services.openInstanceSource && (
          <button type="button" onClick={() => services.openInstanceSource!(props.target)}>
            {t('cardContent.instance.openSource')}
          </button>
        )}
      </header>
      <div className="kanban-instance-body">{body}</div>
    </section>
  );
}
