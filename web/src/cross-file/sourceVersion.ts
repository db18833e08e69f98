// A counter that content drawn from references watches: it moves whenever what they read may
// have changed (the window's boards, or another document arriving or being dropped).
export class SourceVersion {
  private value = 0;
  private readonly listeners = new Set<() => void>();

  get(): number {
    return this.value;
  }

  bump(): void {
    this.value++;
    for (const listener of this.listeners) listener();
  }

  subscribe(listener: () => void): () => void {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  }
}
