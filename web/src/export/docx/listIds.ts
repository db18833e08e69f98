// One id per top-level list of an export run; nested lists share their top-level list's id, so
// Word numbers each list on its own.
export class ListIdAllocator {
  private last = 0;

  next(): number {
    this.last += 1;
    return this.last;
  }
}
