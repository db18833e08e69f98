// A non-modal layer on Radix's dialog primitive: the page behind stays usable, the panel does
// not take focus when it appears and is not closed by presses or focus elsewhere; Escape closes
// it unless a layer above it (a menu) takes the key first. Where it stands is the caller's.
import * as RadixDialog from '@radix-ui/react-dialog';
import { useState, type CSSProperties, type ReactNode } from 'react';
import { focusOrigin } from './focusReturn';
import { returnFocus } from './ModalSurface';

export interface FloatingPanelProps {
  onClose: () => void;
  children?: ReactNode;
  className?: string;
  style?: CSSProperties;
  /** Names the panel; shown by the caller through `FloatingPanelTitle`. */
  'aria-label'?: string;
  'data-layout'?: string;
}

export const FloatingPanelTitle = RadixDialog.Title;

export function FloatingPanel(props: FloatingPanelProps) {
  const [previous] = useState(() => (typeof document === 'undefined' ? null : focusOrigin(document.activeElement)));
  return (
    <RadixDialog.Root open modal={false} onOpenChange={(open) => (open ? undefined : props.onClose())}>
      <RadixDialog.Content
        aria-label={props['aria-label']}
        aria-describedby={undefined}
        className={props.className}
        style={props.style}
        data-layout={props['data-layout']}
        // Play keys keep working while the panel is up: focus stays where the writer had it.
        onOpenAutoFocus={(event) => event.preventDefault()}
        onCloseAutoFocus={(event) => {
          event.preventDefault();
          returnFocus(previous);
        }}
        onInteractOutside={(event) => event.preventDefault()}
      >
        {props.children}
      </RadixDialog.Content>
    </RadixDialog.Root>
  );
}
