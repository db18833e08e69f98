// The order of this application's windows by last focus, as this window has heard of it.

export const STACK_REGISTERED_EVENT = 'session:window-stack-registered';
export const STACK_TOUCHED_EVENT = 'session:window-stack-touched';

export class WindowStackOrder {
  private labels: string[];

  constructor(readonly own: string) {
    this.labels = [own];
  }

  /** A window announced itself: it goes first, as the one focused longest ago. */
  registered(label: string): void {
    if (!this.labels.includes(label)) this.labels.unshift(label);
  }

  /** A window gained focus: it goes last. */
  touched(label: string): void {
    this.labels = [...this.labels.filter((l) => l !== label), label];
  }

  get order(): readonly string[] {
    return this.labels;
  }

  /** Where this window stands in its own list. */
  get index(): number {
    return this.labels.indexOf(this.own);
  }
}
