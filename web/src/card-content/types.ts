// Options and outside services of card content rendering.
import type { InlineAudioCommands } from '../audio/inlinePlayer';
import type { DocumentHandle } from '../bridge';
import type { CardSyntax, EmbedDisplay } from '../document';

export type { CardSyntax, EmbedDisplay };
export type ThemeVariant = 'light' | 'dark';

export interface CardContentOptions {
  syntax: CardSyntax;
  /** The small card face: paragraphs run inline and images become chips. */
  compact?: boolean;
  showImages?: boolean;
  pdfDisplay?: EmbedDisplay;
  mermaidDisplay?: EmbedDisplay;
  plotDisplay?: EmbedDisplay;
  audioDisplay?: EmbedDisplay;
  flattenInstances?: boolean;
  /** Text runs carry `data-card-source-start`/`-end` offsets into the card text. */
  trackSource?: boolean;
  /** Added to every tracked offset (where the card text starts in the caller's text). */
  sourceOffset?: number;
  documentPath?: string | null;
  handle?: DocumentHandle | null;
  boardName?: string;
  /** The card's tags and the play-mode namespace, for images declared by tags. */
  tags?: readonly string[];
  playNamespace?: string;
  themeVariant?: ThemeVariant;
  /** Story cues and heading folds; absent when the view shows none. */
  cues?: CueRendering | null;
  /** The card being rendered: names its folds and guards against instances of itself. */
  cardId?: string;
  onInternalLink?: (target: string) => void;
}

export interface HeadingOutlineLevelStyle {
  label: string;
  color: string;
}

export interface CueRendering {
  /** Cue types in force: name → colour and optional label. */
  definitions: Readonly<Record<string, { color: string; label?: string }>>;
  /** Heading folds; absent when the board's heading outline is off. */
  headingOutline?: {
    indent: boolean;
    colors: boolean;
    levels: Readonly<Record<number, HeadingOutlineLevelStyle>>;
  } | null;
  /** The scope prefix of remembered folds (the card id follows it). */
  foldScopePrefix: string;
}

export type AssetView =
  | { status: 'unavailable' }
  | { status: 'preparing' }
  | { status: 'ready'; src: string; filePath?: string }
  | { status: 'missing' }
  | { status: 'permissionRequired' }
  | { status: 'offline' }
  | { status: 'failed'; error: string }
  | { status: 'refused'; reason: 'outside' | 'absolute' };

export interface AssetRequest {
  handle: DocumentHandle | null;
  documentPath: string;
  assetPath: string;
  boardName: string;
}

export type InstanceResolution =
  | { status: 'found'; content: string; sourceId: string; sourceTitle: string; sourceSyntax: CardSyntax }
  | { status: 'missing'; reason: 'cross-file-unsupported' | 'cross-file-loading' | 'source-not-found' | 'section-not-found' };

export type InlineValueResolution =
  | { status: 'found'; value: string }
  | { status: 'empty' }
  | { status: 'loading' }
  | { status: 'missing' };

export interface SurfaceRequest {
  kind: 'pdf' | 'mermaid' | 'plot';
  payload: Record<string, unknown>;
}

/** What the audio thread tells of a handle; it knows no position and, after the start, no duration. */
export interface AudioStatus {
  playing: boolean;
  paused: boolean;
  positionMs: number | null;
  durationMs: number | null;
}

export interface AudioService {
  client: InlineAudioCommands;
  /** The absolute file path of a card's audio reference; rejects with a text to show. */
  resolveFile(request: AssetRequest): Promise<string>;
}

/** What card content needs from the window around it. Every field may be left out. */
export interface CardContentServices {
  openExternalUrl(url: string): void;
  revealPath(path: string): void;
  presentSurface(request: SurfaceRequest): void;
  /** Mermaid code as sanitised SVG in the given theme. */
  renderDiagram(code: string, theme: ThemeVariant): Promise<string>;
  loadAsset?(request: AssetRequest): Promise<AssetView>;
  /** The displayable URL of the cached copy of a web image, or null when there is none. */
  cacheRemoteImage?(request: { handle: DocumentHandle; boardName: string; url: string }): Promise<string | null>;
  resolveInstance?(target: string, mode: 'block' | 'card'): InstanceResolution;
  resolveInlineValue?(target: string): InlineValueResolution;
  openInstanceSource?(target: string): void;
  /** Tells when what references resolve to may have changed. */
  subscribeSources?(listener: () => void): () => void;
  sourcesVersion?(): number;
  /** Background and sprite images the card's play-mode tags declare. */
  declaredMediaFiles?(tags: readonly string[], namespace: string): string[];
  audio?: AudioService;
}
