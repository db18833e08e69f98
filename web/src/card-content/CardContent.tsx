// The one renderer of card text for cards, the read view, composition and previews.
import { useCardContentServices } from './services';
import { CardOptionsContext } from './cardContext';
import { FountainContent } from './FountainContent';
import { handleContentClick, refuseAuxClick } from './linkClicks';
import { MarkdownContent } from './MarkdownContent';
import type { CardContentOptions } from './types';
import './cardContent.css';

export interface CardContentProps {
  text: string;
  options: CardContentOptions;
  className?: string;
}

export function CardContent({ text, options, className }: CardContentProps) {
  const services = useCardContentServices();
  let body: React.ReactNode;
  switch (options.syntax) {
    case 'fountain':
      body = <FountainContent text={text} />;
      break;
    case 'raw':
      body = <div className="kanban-raw">{text}</div>;
      break;
    default:
      body = <MarkdownContent text={text} />;
  }
  return (
    <CardOptionsContext.Provider value={options}>
      <div
        className={['kanban-card-content', options.compact ? 'kanban-card-content-compact' : '', className ?? ''].filter(Boolean).join(' ')}
        data-card-content=""
        data-syntax={options.syntax}
        onClick={(event) => handleContentClick(event, services, options.onInternalLink)}
        onAuxClick={refuseAuxClick}
      >
        {body}
      </div>
    </CardOptionsContext.Provider>
  );
}
