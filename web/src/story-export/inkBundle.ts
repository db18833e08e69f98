// The ink export as the files a run writes: the scripts, "story-manifest.json" and the
// media copies of the shared plan.
import type { PlayDocument } from '../story/playDocument';
import type { StoryWarning } from '../story/playDocument';
import { exportInk, type InkExportFile, type InkExportOptions } from './inkExport';
import type { StoryExportBundle } from './playModeJson';
import { buildStoryManifest, STORY_MANIFEST_PATH, storyManifestText } from './storyManifest';
import { contentImageKey, planStoryMedia, type StoryMediaPlan } from './storyMedia';

export interface InkExportBundle extends StoryExportBundle {
  scriptFiles: InkExportFile[];
  mainPath: string;
  diagnostics: StoryWarning[];
}

/** Image blocks name the place their file is copied to, so the script's notes match the folder. */
function withPlannedImages(doc: PlayDocument, plan: StoryMediaPlan): PlayDocument {
  return {
    ...doc,
    nodes: doc.nodes.map((node) => ({
      ...node,
      content: node.content.map((block) =>
        block.type === 'image' ? { ...block, filename: plan.contentImages[contentImageKey(block, node)] ?? block.filename } : block,
      ),
    })),
  };
}

export function exportInkBundle(doc: PlayDocument, documentPath: string | null, boardName: string, options: InkExportOptions = {}): InkExportBundle {
  const plan = planStoryMedia(doc);
  const ink = exportInk(withPlannedImages(doc, plan), options);
  const manifest = buildStoryManifest(doc, ink, plan, options.appVersion);
  return {
    files: [...ink.files, { path: STORY_MANIFEST_PATH, content: storyManifestText(manifest) }],
    scriptFiles: ink.files,
    mainPath: ink.mainPath,
    assets: { copies: plan.copies, documentPath, boardName },
    diagnostics: ink.diagnostics,
  };
}
