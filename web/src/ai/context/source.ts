// A named piece of context an AI request is assembled from.
export type SourceKind =
  | 'instruction'
  | 'syntax'
  | 'primer'
  | 'organization'
  | 'style'
  | 'card'
  | 'selection'
  | 'surroundings'
  | 'neighbour'
  | 'upstream'
  | 'downstream'
  | 'character'
  | 'character_sheet'
  | 'route'
  | 'variable'
  | 'reference'
  | 'outline'
  | 'story_shape'
  | 'health'
  | 'diagnostic';

export type SourceRole =
  | 'previous_in_column'
  | 'next_in_column'
  | 'leads_from'
  | 'leads_to'
  | 'route'
  | 'all_cards'
  | 'outline'
  | 'character_sheet'
  | 'story_health'
  | 'card_text';

export interface SourceUi {
  labelKey: string;
  hintKey?: string;
  values?: Record<string, unknown>;
}

export interface ContextSource {
  id: string;
  /** English; also the section heading sent to the model. */
  label: string;
  kind: SourceKind;
  required: boolean;
  role?: SourceRole;
  ui?: SourceUi;
  build: () => string;
  /** A shorter text within a token budget, for sources that can be cut. */
  fit?: (budget: number) => string;
}
