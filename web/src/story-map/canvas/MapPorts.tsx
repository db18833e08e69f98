// A story card's connection handles, drawn outside its clipped outline. Their drawn and hit sizes
// come from CSS variables the canvas sets per zoom, so zooming does not redraw every card.
import { Handle, Position } from '@xyflow/react';
import { memo, type CSSProperties } from 'react';
import { cardPorts, PORT_SIZE, type Port } from './ports';

const POSITION = { left: Position.Left, right: Position.Right, bottom: Position.Bottom } as const;

export interface MapPortsProps {
  width: number;
  height: number;
  collapsed: boolean;
  storyType: string | null;
  options: number;
  connectable: boolean;
}

function PortHandle({ port, connectable }: { port: Port; connectable: boolean }) {
  const scale = port.size / PORT_SIZE;
  const vars: Record<string, number> = { '--story-map-port-scale': scale };
  if (port.hue !== undefined) vars['--story-map-port-hue'] = port.hue;
  const style = { ...(port.side === 'bottom' ? { left: port.offset } : { top: port.offset }), ...vars } as CSSProperties;
  return (
    <Handle
      id={port.id}
      type={port.kind === 'input' ? 'target' : 'source'}
      position={POSITION[port.side]}
      isConnectable={connectable}
      className="story-map-port"
      data-port-kind={port.kind}
      style={style}
    >
      <span className="story-map-port-dot" aria-hidden="true">
        {port.kind === 'addOption' ? '+' : null}
      </span>
    </Handle>
  );
}

export const MapPorts = memo(function MapPorts(props: MapPortsProps) {
  const ports = cardPorts({ width: props.width, height: props.height, collapsed: props.collapsed }, props.storyType, props.options);
  return (
    <>
      {ports.map((port) => (
        <PortHandle key={port.id} port={port} connectable={props.connectable} />
      ))}
    </>
  );
});
