// The canvas's context menus: on a node its selection's commands (the node joins the selection
// first unless it is in it already), on a connection its tools, on empty canvas what can be
// created or pasted at that point. Right click, a long press of the touch layer, Shift+F10 and
// the context-menu key on a focused node all open them; the entries are the palette's commands.
import { useRef, useState, type MouseEvent, type ReactElement } from 'react';
import { useTranslation } from 'react-i18next';
import { collectContributedCommands, makeCommandContext } from '../../command-palette';
import type { DocumentSession } from '../../document-state';
import { SectionedContextMenu, type ContextMenuSection } from '../../ui';
import { useSurfaces } from '../../workspace/SurfaceProvider';
import type { EdgeToolActions } from '../connections/edgeTools';
import { edgeTools } from '../connections/edgeTools';
import type { StoryMapStore } from '../store/storyMapStore';
import type { MapEdgeStore } from './edgeStore';
import { CANVAS_MENU, CARD_MENU_DEFAULT_OPEN, CARD_MENU_SECTIONS_KEY, commandSections, NODE_MENU } from './mapMenuModel';
import type { MapSelectionStore } from './selectionStore';
import { mapPoint } from './useMapCommands';

type Target =
  | { kind: 'node'; id: string; element: HTMLElement; point: { x: number; y: number } }
  | { kind: 'edge'; id: string; element: HTMLElement | null }
  | { kind: 'canvas'; point: { x: number; y: number } };

export interface MapContextMenuProps {
  store: StoryMapStore;
  session: DocumentSession;
  selection: MapSelectionStore;
  edges: MapEdgeStore;
  edgeActions: React.MutableRefObject<((edgeId: string) => EdgeToolActions | null) | null>;
  /** Commands that, chosen here, act at the pointer instead of the view's centre. */
  pointActions: Partial<Record<string, (point: { x: number; y: number }) => void>>;
  /** A card editor is open: its field keeps the page's own menu. */
  disabled: boolean;
  children: ReactElement;
}

const NODE = '.react-flow__node[data-id]';

/** Opens the node menu of the selection, as a right click on its first drawn node would; false when none is drawn. */
export function openSelectionMenu(ids: readonly string[], root: ParentNode = document): boolean {
  for (const id of ids) {
    const node = root.querySelector<HTMLElement>(`.react-flow__node[data-id="${CSS.escape(id)}"]`);
    if (!node) continue;
    const box = node.getBoundingClientRect();
    node.dispatchEvent(new MouseEvent('contextmenu', { bubbles: true, cancelable: true, button: 2, clientX: box.x + box.width / 2, clientY: box.y + box.height / 2 }));
    return true;
  }
  return false;
}

function edgeIdAt(element: Element): { id: string; element: HTMLElement | null } | null {
  const label = element.closest<HTMLElement>('[data-edge-label]');
  if (label) return { id: label.dataset.edgeLabel!, element: null };
  const edge = element.closest<HTMLElement>('.react-flow__edge[data-id]');
  return edge ? { id: edge.dataset.id!, element: edge } : null;
}

export function MapContextMenu(props: MapContextMenuProps) {
  const { t } = useTranslation();
  const surfaces = useSurfaces();
  const [target, setTarget] = useState<Target | null>(null);
  const [open, setOpen] = useState(false);
  const targetRef = useRef<Target | null>(null);
  const { store, selection, edges } = props;

  const onOpenAt = (event: MouseEvent): boolean => {
    const element = event.target instanceof Element ? event.target : null;
    if (!element?.closest('.react-flow') || element.closest('.react-flow__panel') || !store.layout) return false;
    const point = mapPoint(store.layout.viewport, event.clientX, event.clientY);
    const node = element.closest<HTMLElement>(NODE);
    const edge = node ? null : edgeIdAt(element);
    let next: Target;
    if (node) {
      const id = node.dataset.id!;
      // As on a desktop: a node outside the selection becomes the selection.
      if (!selection.getState().ids.includes(id)) selection.getState().select([id]);
      next = { kind: 'node', id, element: node, point };
    } else if (edge) {
      if (!props.edgeActions.current?.(edge.id)) return false;
      if (!edges.getState().selected.includes(edge.id)) edges.getState().selectEdges([edge.id]);
      next = { kind: 'edge', ...edge };
    } else {
      next = { kind: 'canvas', point };
    }
    targetRef.current = next;
    setTarget(next);
    return true;
  };

  let sections: ContextMenuSection[] = [];
  let label = '';
  if (open && target) {
    const context = () => makeCommandContext(props.session, surfaces);
    const sectionTitle = (id: string) => t(`storyMap.contextMenu.sections.${id}`);
    if (target.kind === 'edge') {
      const actions = props.edgeActions.current?.(target.id);
      label = t('storyMap.contextMenu.edge');
      sections = actions
        ? [{ id: 'connection', title: sectionTitle('connection'), foldable: false, entries: edgeTools(actions, t).map((tool) => ({ id: tool.id, label: tool.label, disabled: tool.disabled, onSelect: tool.run })) }]
        : [];
    } else {
      const at = target.point;
      const overrides = Object.fromEntries(Object.entries(props.pointActions).map(([id, run]) => [id, () => run?.(at)]));
      const node = target.kind === 'node';
      sections = commandSections(node ? NODE_MENU : CANVAS_MENU, { commands: collectContributedCommands(context()), context, sectionTitle, overrides, foldable: node });
      label = t(target.kind === 'node' ? 'storyMap.contextMenu.node' : 'storyMap.contextMenu.canvas');
    }
  }

  return (
    <SectionedContextMenu
      storageKey={CARD_MENU_SECTIONS_KEY}
      defaultOpen={CARD_MENU_DEFAULT_OPEN}
      sections={sections}
      label={label}
      disabled={props.disabled}
      onOpenAt={onOpenAt}
      onOpenChange={setOpen}
      keyboardTarget={(focused) => focused.closest(NODE)}
      returnFocus={() => {
        const at = targetRef.current;
        return at?.kind === 'node' ? at.element : at?.kind === 'edge' ? at.element : null;
      }}
    >
      {props.children}
    </SectionedContextMenu>
  );
}
