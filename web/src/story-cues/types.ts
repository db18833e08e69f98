// What a scan of a card's text yields.

export interface CueMarker {
  kind: 'cue' | 'open' | 'close';
  type: string;
  text: string;
  start: number;
  end: number;
  raw: string;
  bodyStart: number;
  inline?: true;
}

export interface StoryGroup {
  start: number;
  end: number;
  bodyStart: number;
  bodyEnd: number;
  title: string;
  key: string;
}

export interface HeadingSection {
  level: number;
  start: number;
  headingEnd: number;
  end: number;
  key: string;
  raw: string;
  text: string;
}

export interface StoryCueScan {
  markers: CueMarker[];
  groups: StoryGroup[];
  headings: HeadingSection[];
}

export type CueDefinitions = Readonly<Record<string, { color: string; label?: string }>>;
