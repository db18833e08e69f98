// A card's metadata line (importance, due date, tags) as the canvas and the linear view draw it.
import type { MetadataLine } from './cardDisplay';

export function MetadataLineView({ meta }: { meta: MetadataLine }) {
  return (
    <div className="story-map-card-meta">
      {meta.importance ? <span className="story-map-card-importance">{meta.importance}</span> : null}
      {meta.due ? <span>{meta.due}</span> : null}
      {meta.tags.map((tag) => (
        <span key={tag} className="story-map-card-tag">
          #{tag}
        </span>
      ))}
    </div>
  );
}
