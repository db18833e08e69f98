// Connections on the map: the gestures' answers, "Create connected card", and the tools of
// the selected connection with its caption dialog.
import { useEffect, useRef, useState } from 'react';
import type { EdgeToolActions } from './edgeTools';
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
  /** Receives the way to the tools of any connection, for its context menu. */
  edgeActionsRef?: React.MutableRefObject<((edgeId: string) => EdgeToolActions | null) | null>;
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

  const actionsOf = (id: string): EdgeToolActions | null => {
    const at = tools.storyEdge(id);
    if (!at) return null;
    return {
      editable: !props.readOnly,
      removable: at.removable,
      onCaption: () => setCaptioning(at.id),
      onDisconnect: () => void tools.run(disconnectCommand(at)),
      onReveal: () => {
        selection.getState().select([at.source, at.target]);
        props.onReveal(at.target);
      },
    };
  };
  const latestActions = useRef(actionsOf);
  latestActions.current = actionsOf;
  const { edgeActionsRef } = props;
  useEffect(() => {
    if (!edgeActionsRef) return;
    edgeActionsRef.current = (id) => latestActions.current(id);
    return () => {
      edgeActionsRef.current = null;
    };
  }, [edgeActionsRef]);

  const captioned = captioning ? tools.storyEdge(captioning) : null;
  const shown = edge ? actionsOf(edge.id) : null;
  return (
    <>
      {shown ? <EdgeTools {...shown} /> : null}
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
