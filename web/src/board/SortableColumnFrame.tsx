// The element of a column that the drag kit moves. The kit draws it again on every move of the
// pointer during any drag; the column's content is handed in already drawn, so only this frame
// is drawn again, not the header, tools and cards inside it.
import { useSortable } from '@dnd-kit/sortable';
import { CSS } from '@dnd-kit/utilities';
import { createContext, useCallback, useContext, useMemo, type CSSProperties, type HTMLAttributes, type MutableRefObject, type ReactNode } from 'react';

interface DragHandle {
  props: HTMLAttributes<HTMLElement>;
  ref: (node: HTMLElement | null) => void;
}

const DragHandleContext = createContext<DragHandle | null>(null);

/** The column header's grip: the drag kit's listeners and the node that starts a drag. */
export function useColumnDragHandle(): DragHandle | null {
  return useContext(DragHandleContext);
}

export interface SortableColumnFrameProps extends Omit<HTMLAttributes<HTMLElement>, 'style'> {
  dragId: string;
  columnIndex: number;
  /** False for the archive and while editing is locked: it can still take dropped cards. */
  draggable: boolean;
  rootRef: MutableRefObject<HTMLElement | null>;
  style: CSSProperties;
  children: ReactNode;
  [attribute: `data-${string}`]: string | number | undefined;
}

export function SortableColumnFrame({ dragId, columnIndex, draggable, rootRef, style, className, children, ...section }: SortableColumnFrameProps) {
  const sortable = useSortable({ id: dragId, disabled: { draggable: !draggable, droppable: false }, data: { kind: 'column', columnIndex } });
  const { setNodeRef, setActivatorNodeRef, attributes, listeners, isDragging, transform, transition } = sortable;
  const ref = useCallback(
    (node: HTMLElement | null) => {
      setNodeRef(node);
      rootRef.current = node;
    },
    [setNodeRef, rootRef],
  );
  const handle = useMemo<DragHandle>(
    () => ({ props: { ...attributes, ...listeners, tabIndex: undefined, role: undefined }, ref: setActivatorNodeRef }),
    [attributes, listeners, setActivatorNodeRef],
  );
  return (
    <DragHandleContext.Provider value={handle}>
      <section
        ref={ref}
        className={isDragging ? `${className} board-column-dragging` : className}
        style={{ ...style, transform: CSS.Translate.toString(transform), transition }}
        {...section}
      >
        {children}
      </section>
    </DragHandleContext.Provider>
  );
}
