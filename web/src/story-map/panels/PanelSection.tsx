// A titled section of a map panel that opens and closes, remembering its state.
import type { ReactNode } from 'react';
import { ChevronDown, ChevronRight } from 'lucide-react';

export interface PanelSectionProps {
  name: string;
  title: string;
  open: boolean;
  onToggle(name: string, open: boolean): void;
  children: ReactNode;
}

export function PanelSection({ name, title, open, onToggle, children }: PanelSectionProps) {
  const Icon = open ? ChevronDown : ChevronRight;
  return (
    <section className="story-panel-section" data-section={name}>
      <h3>
        <button type="button" className="story-panel-section-toggle" aria-expanded={open} onClick={() => onToggle(name, !open)}>
          <Icon size={14} aria-hidden="true" /> {title}
        </button>
      </h3>
      {open ? <div className="story-panel-section-body">{children}</div> : null}
    </section>
  );
}
