// The document window's play controls, for the header's Play tool: whether play is open, the
// start point, and the actions of the window's play host.
export interface PlayControlState {
  open: boolean;
  mode: 'beginning' | 'selected';
}

interface PlayActions {
  toggle(): void;
  switchMode(): void;
  playFromCard(cardId: string): void;
}

let state: PlayControlState = { open: false, mode: 'selected' };
let actions: PlayActions | null = null;
const listeners = new Set<() => void>();

export const playControls = {
  snapshot: (): PlayControlState => state,
  subscribe(listener: () => void): () => void {
    listeners.add(listener);
    return () => listeners.delete(listener);
  },
  update(next: Partial<PlayControlState>): void {
    const merged = { ...state, ...next };
    if (merged.open === state.open && merged.mode === state.mode) return;
    state = merged;
    for (const l of [...listeners]) l();
  },
  install(next: PlayActions | null): void {
    actions = next;
    state = { ...state };
    for (const l of [...listeners]) l();
  },
  available: (): boolean => actions !== null,
  toggle: () => actions?.toggle(),
  switchMode: () => actions?.switchMode(),
  playFromCard: (cardId: string) => actions?.playFromCard(cardId),
};
