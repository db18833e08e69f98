// Connections on the map: the gestures' answers, "Create connected card", and the tools of
// the selected connection with its caption dialog.
import { useEffect, useState } from 'react';
import { useStore } from 'zustand';
import { CaptionDialog } from './CaptionDialog';
import { ConnectedCardDialog } from './ConnectedCardDialog';
import { disconnectCommand } from './connectionGestures';
import { EdgeTools } from './EdgeTools';
import { useStoryConnections, type StoryConnectionsOptions } from './useStoryConnections';
import './connections.css';

export interface StoryConnectionsProps extends StoryConnectionsOptions {
  readOnly: boolean;
  /** Brings a card into view. */
  onReveal(cardId: string): void;
}

export function StoryConnections(props: StoryConnectionsProps) {
  const tools = useStoryConnections(props);
  const selectedEdges = useStore(props.edges, (s) => s.selected);
  const [captioning, setCaptioning] = useState<string | null>(null);
  const edge = selectedEdges.length === 1 ? tools.storyEdge(selectedEdges[0]!) : null;
  const { selection } = props;

  // A selected connection selects its two cards. After the canvas's own selection of this
  // click has settled, which would otherwise clear them again.
  const source = edge?.source;
  const target = edge?.target;
  useEffect(() => {
    if (source === undefined || target === undefined) return;
    const timer = setTimeout(() => selection.getState().select([source, target]), 0);
    return () => clearTimeout(timer);
  }, [source, target, selection]);

  const captioned = captioning ? tools.storyEdge(captioning) : null;
  return (
    <>
      {edge ? (
        <EdgeTools
          editable={!props.readOnly}
          removable={edge.removable}
          onCaption={() => setCaptioning(edge.id)}
          onDisconnect={() => tools.run(disconnectCommand(edge))}
          onReveal={() => {
            selection.getState().select([edge.source, edge.target]);
            props.onReveal(edge.target);
          }}
        />
      ) : null}
      {captioned ? (
        <CaptionDialog
          custom={captioned.customCaption}
          automatic={captioned.automaticLabel ?? captioned.label}
          onSave={(text) => {
            const outcome = tools.run({ type: 'setEdgeCaption', edge: captioned, text }, true);
            return outcome.ok ? null : outcome.message;
          }}
          onClose={() => setCaptioning(null)}
        />
      ) : null}
      {tools.creating ? (
        <ConnectedCardDialog fromEnding={tools.creating.fromEnding} onCreate={tools.createConnected} onClose={tools.cancelCreate} />
      ) : null}
    </>
  );
}
