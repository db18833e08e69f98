// A bounded map that drops the entry inserted first when full. A hit does not make an entry
// younger: the count cache is filled by whole-document passes, where recency says little. The
// insertion order is kept in a ring of keys: finding a map's first key after many deletions walks
// past every deleted slot, which made each insertion of a long pass slower than the last.
export class FirstInFirstOutCache<V> {
  private readonly entries = new Map<string, V>();
  private readonly order: string[] = [];
  private next = 0;

  constructor(readonly capacity: number) {}

  get(key: string): V | undefined {
    return this.entries.get(key);
  }

  has(key: string): boolean {
    return this.entries.has(key);
  }

  set(key: string, value: V): void {
    if (this.entries.has(key)) {
      this.entries.set(key, value);
      return;
    }
    if (this.capacity <= 0) return;
    if (this.order.length < this.capacity) {
      this.order.push(key);
    } else {
      this.entries.delete(this.order[this.next]!);
      this.order[this.next] = key;
      this.next = (this.next + 1) % this.capacity;
    }
    this.entries.set(key, value);
  }

  get size(): number {
    return this.entries.size;
  }

  clear(): void {
    this.entries.clear();
    this.order.length = 0;
    this.next = 0;
  }
}
