// The Story Inspector on a live test map, for the inspector's tests.
import { render } from '@testing-library/react';
import { vi } from 'vitest';
import type { StoryEngineState } from '../commands';
import { InspectorPanel, type InspectorPanelProps } from './InspectorPanel';
import { testMap } from './testMap';

export function renderInspector(selected: string[], state: StoryEngineState, extra: Partial<InspectorPanelProps> = {}) {
  const map = testMap(state);
  render(
    <map.Live
      view={(now, analysis) => (
        <InspectorPanel
          boards={now.boards}
          analysis={analysis}
          selectedCards={selected}
          readOnly={false}
          run={map.run}
          onSelectCards={vi.fn()}
          onPlayFrom={vi.fn()}
          onClose={vi.fn()}
          {...extra}
        />
      )}
    />,
  );
  return map;
}
