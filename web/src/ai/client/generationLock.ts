// One request panel of a workspace streams at a time; the others show themselves blocked.
export interface GenerationLock {
  readonly running: string | null;
  acquire(owner: string): boolean;
  release(owner: string): void;
  subscribe(listener: () => void): () => void;
}

export function createGenerationLock(): GenerationLock {
  let running: string | null = null;
  const listeners = new Set<() => void>();
  const changed = () => {
    for (const listener of [...listeners]) listener();
  };
  return {
    get running() {
      return running;
    },
    acquire(owner) {
      if (running !== null && running !== owner) return false;
      if (running === null) {
        running = owner;
        changed();
      }
      return true;
    },
    release(owner) {
      if (running !== owner) return;
      running = null;
      changed();
    },
    subscribe(listener) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
  };
}
