// Which cards a command would place new cards next to while their moves are still
// unapplied: such a command must wait until the structure is reviewed.
import type { NodeIdentity, StoryMapLayout } from '../model/types';
import type { Destination, StoryCommand } from './types';

function destinationIds(destination: Destination | undefined): string[] {
  if (!destination) return [];
  if ('id' in destination) return [destination.id];
  return destination.parentId !== undefined ? [destination.parentId] : [];
}

function anchors(command: StoryCommand): string[] {
  switch (command.type) {
    case 'batch':
      return command.commands.flatMap(anchors);
    case 'pattern':
      return command.parentId !== undefined ? [command.parentId] : [];
    case 'addScene':
      return [command.parentId, command.afterId].filter((id): id is string => id !== undefined);
    case 'addOutcome':
    case 'updateOutcome':
      return [command.id, ...destinationIds(command.destination)];
    case 'rejoin':
      return [...command.ids, ...destinationIds(command.destination)];
    case 'editConnection': {
      const destination = command.destination;
      if (!destination || 'id' in destination) return [];
      return [command.edge.source, command.sourceId, destination.parentId].filter((id): id is string => id !== undefined);
    }
    default:
      return [];
  }
}

export function storyCommandPendingIds(command: StoryCommand, layout: Pick<StoryMapLayout, 'nodes' | 'identity'>): string[] {
  const out = new Set<string>();
  for (const start of anchors(command)) {
    const seen = new Set<string>();
    let id: string | null = start;
    while (id !== null && !seen.has(id)) {
      seen.add(id);
      const node = Object.prototype.hasOwnProperty.call(layout.nodes, id) ? layout.nodes[id] : undefined;
      const identity: NodeIdentity | undefined = Object.prototype.hasOwnProperty.call(layout.identity, id) ? layout.identity[id] : undefined;
      if (!node || !identity || node.parentId !== identity.parentId) out.add(id);
      id = identity?.parentId ?? null;
    }
  }
  return [...out];
}
