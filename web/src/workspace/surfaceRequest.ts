// Requests to show a secondary view: in a window of its own, or inside this window.
import type { StoryGraphPayload } from '../windows';

export interface PdfSurfacePayload {
  src: string;
  filename: string;
  assetPath?: string;
  filePath?: string;
  themeVariant?: 'light' | 'dark';
}

export interface CodeSurfacePayload {
  code: string;
  themeVariant?: 'light' | 'dark';
}

export interface PlayStartFocus {
  boardId: string;
  columnId: string;
  itemId: string;
}

export type SurfaceRequest =
  | { kind: 'read' }
  | { kind: 'countInspector' }
  | { kind: 'pdf'; payload: PdfSurfacePayload; origin?: unknown }
  | { kind: 'mermaid'; payload: CodeSurfacePayload; origin?: unknown }
  | { kind: 'plot'; payload: CodeSurfacePayload; origin?: unknown }
  | { kind: 'storyGraph'; payload: StoryGraphPayload }
  | { kind: 'exportPreview'; payload: unknown }
  | { kind: 'composition'; target: Record<string, unknown> }
  | { kind: 'play'; fromMode: string; startFocus: PlayStartFocus | null };

export type SurfaceKind = SurfaceRequest['kind'];
export type UtilityRequest = Extract<SurfaceRequest, { kind: 'read' | 'countInspector' }>;
export type PrimaryRequest = Exclude<SurfaceRequest, UtilityRequest>;

const UTILITY_KINDS: ReadonlySet<string> = new Set(['read', 'countInspector']);
const PAYLOAD_KINDS: ReadonlySet<string> = new Set(['pdf', 'mermaid', 'plot', 'storyGraph', 'exportPreview']);

const isObject = (v: unknown): v is Record<string, unknown> => !!v && typeof v === 'object' && !Array.isArray(v);

export function isUtilityRequest(value: unknown): value is UtilityRequest {
  return isObject(value) && typeof value.kind === 'string' && UTILITY_KINDS.has(value.kind);
}

export function isPrimaryRequest(value: unknown): value is PrimaryRequest {
  if (!isObject(value) || typeof value.kind !== 'string') return false;
  if (PAYLOAD_KINDS.has(value.kind)) return isObject(value.payload);
  if (value.kind === 'composition') return isObject(value.target);
  if (value.kind === 'play')
    return typeof value.fromMode === 'string' && (value.startFocus === null || isObject(value.startFocus));
  return false;
}

export function isSurfaceRequest(value: unknown): value is SurfaceRequest {
  return isUtilityRequest(value) || isPrimaryRequest(value);
}
