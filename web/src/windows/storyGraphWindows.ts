// Story-graph windows, each remembering the payload it was last sent.
import { emitTo, listen } from '../bridge';
import { translate } from '../i18n';
import { createAppWindow } from './createAppWindow';
import { currentWindowLabel, storyGraphWindowLabel } from './labels';
import { requireSeparateWindows } from './platform';
import { adaptStoryGraphPayload, type StoryGraphPayload } from './storyGraphSync';

export const STORY_GRAPH_SIZE = { width: 980, height: 720 };
export const STORY_GRAPH_MIN = { width: 420, height: 320 };
const SYNC_EVENT = 'story-graph:sync-story-graph';

const registry = new Map<string, StoryGraphPayload>();

export function openStoryGraphLabels(): string[] {
  return [...registry.keys()];
}

export async function openStoryGraphWindow(payload: StoryGraphPayload): Promise<string | null> {
  if (!requireSeparateWindows('openStoryGraphWindow')) return null;
  const label = storyGraphWindowLabel(currentWindowLabel());
  registry.set(label, payload);
  const stopReady = listen<{ label?: unknown }>('story-graph:ready', (ready) => {
    if (ready?.label !== label) return;
    stopReady();
    const latest = registry.get(label);
    if (latest) void emitTo(label, SYNC_EVENT, latest).catch(() => undefined);
  });
  const boardName = payload.boards[payload.activeBoardIndex]?.name ?? '';
  const created = await createAppWindow({
    label,
    role: 'storyGraph',
    query: { storyGraph: '1', parent: currentWindowLabel() },
    title: translate('window.titles.storyGraph', { name: boardName }),
    width: STORY_GRAPH_SIZE.width,
    height: STORY_GRAPH_SIZE.height,
    minWidth: STORY_GRAPH_MIN.width,
    minHeight: STORY_GRAPH_MIN.height,
    placement: { kind: 'center' },
    onGone: () => {
      stopReady();
      registry.delete(label);
    },
  });
  return created ? label : null;
}

export async function syncStoryGraphWindows(state: StoryGraphPayload): Promise<void> {
  const sends: Promise<unknown>[] = [];
  for (const [label, previous] of registry) {
    const next = adaptStoryGraphPayload(previous, state);
    if (JSON.stringify(next) === JSON.stringify(previous)) continue;
    registry.set(label, next);
    sends.push(emitTo(label, SYNC_EVENT, next).catch(() => undefined));
  }
  await Promise.all(sends);
}
