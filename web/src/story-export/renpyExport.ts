// A play document as the script files of a Ren'Py project: one script.rpy, or one
// file per board with the declarations and the entry label in the main one.
import type { StoryCueExportMode } from '../document/storyCues';
import type { PlayDocument, PlayNode } from '../story/playDocument';
import { buildRenpyContext, type RenpyContext } from './renpyContext';
import { applyStoryCueExport } from './storyCueExport';
import { nodeLabelLines } from './renpyLabels';
import {
  channelLines,
  definitionLines,
  flipLines,
  headerLines,
  sceneTransitionLines,
  snippetLines,
  speakerFocusLines,
} from './renpyPreamble';

export interface ExportFile {
  path: string;
  content: string;
}

export interface RenpyExportOptions {
  cueMode?: StoryCueExportMode;
  appVersion?: string;
  translatable?: boolean;
}

/** Where story annotations become comments, narration or nothing: the step the ink exporter takes too. */
export function prepareCueExport(doc: PlayDocument, cueMode: StoryCueExportMode): PlayDocument {
  return applyStoryCueExport(doc, cueMode);
}

/** Lines joined, blank runs collapsed to one, trailing blanks cut, one final line feed. */
export function joinScriptLines(lines: readonly string[]): string {
  const out: string[] = [];
  const add = (raw: string) => {
    const line = raw.trimEnd();
    if (line === '' && (out.length === 0 || out[out.length - 1] === '')) return;
    out.push(line);
  };
  for (const line of lines) {
    if (line.includes('\n')) line.split('\n').forEach(add);
    else add(line);
  }
  while (out.length > 0 && out[out.length - 1] === '') out.pop();
  return `${out.join('\n')}\n`;
}

function entryLines(context: RenpyContext): string[] {
  const entry = context.doc.story.entryNodeId;
  const label = entry !== null ? context.labels.get(entry) : undefined;
  if (label === undefined) return ['label start:', '    # No entry node was found.', '    return', ''];
  return ['label start:', `    jump ${label}`, ''];
}

export function renderRenpyScripts(doc: PlayDocument, options: RenpyExportOptions = {}): { files: ExportFile[]; context: RenpyContext } {
  const context = buildRenpyContext(doc, options.translatable ?? false);
  const nodes = new Map(doc.nodes.map((node) => [node.id, node] as const));
  const routing = doc.renpyFiles;
  const mainPath = routing?.mainPath ?? 'script.rpy';
  const split = routing !== undefined && Object.keys(routing.byBoardId).length > 1;
  const fileOf = (node: PlayNode) => {
    const board = node.source.boardId;
    return split && board !== undefined ? routing.byBoardId[board] ?? mainPath : mainPath;
  };
  const labelsByFile = new Map<string, string[]>();
  for (const node of doc.nodes) {
    const path = fileOf(node);
    const lines = labelsByFile.get(path) ?? [];
    lines.push(...nodeLabelLines(node, context, nodes));
    labelsByFile.set(path, lines);
  }

  const main = [
    ...headerLines(doc, null, options.appVersion),
    ...definitionLines(context),
    ...channelLines(context),
    ...flipLines(context),
    ...(context.speaker ? speakerFocusLines(context.speaker) : []),
    ...(context.scene ? sceneTransitionLines(context.scene) : []),
    ...snippetLines(context),
    ...entryLines(context),
    ...(labelsByFile.get(mainPath) ?? []),
  ];
  const files: ExportFile[] = [{ path: mainPath, content: joinScriptLines(main) }];
  if (split) {
    const others = [...new Set(Object.values(routing.byBoardId))].filter((path) => path !== mainPath).sort();
    for (const path of others) {
      files.push({ path, content: joinScriptLines([...headerLines(doc, path, options.appVersion), ...(labelsByFile.get(path) ?? [])]) });
    }
  }
  return { files, context };
}

export function exportRenpyFiles(doc: PlayDocument, options: RenpyExportOptions = {}): ExportFile[] {
  const prepared = prepareCueExport(doc, options.cueMode ?? doc.settings.storyCuePreferences.exportMode);
  return renderRenpyScripts(prepared, options).files;
}
