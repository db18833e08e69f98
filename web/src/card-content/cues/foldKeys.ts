// Keys of story groups and heading sections: stable across renders so remembered folds stick.

function fnv1a(text: string): number {
  let hash = 2166136261;
  for (let i = 0; i < text.length; i++) {
    hash ^= text.charCodeAt(i);
    hash = Math.imul(hash, 16777619) >>> 0;
  }
  return hash >>> 0;
}

function times33(text: string): number {
  let hash = 5381;
  for (let i = 0; i < text.length; i++) hash = (Math.imul(hash, 33) ^ text.charCodeAt(i)) >>> 0;
  return hash >>> 0;
}

export function groupKeyBase(title: string, body: string): string {
  const text = `${title}\u0000${body}`;
  return `${text.length}-${fnv1a(text).toString(36)}-${times33(text).toString(36)}`;
}

/** Makes repeated keys within one card unique with a NUL and a running number. */
export function uniqueKeys(): (key: string) => string {
  const seen = new Map<string, number>();
  return (key) => {
    const count = seen.get(key);
    seen.set(key, (count ?? -1) + 1);
    return count === undefined ? key : `${key}\u0000${count}`;
  };
}

export function headingKey(parentKey: string, level: number, rawLine: string, repeat: number): string {
  return `heading:${parentKey}/${level}:${rawLine}\u0000${repeat}`;
}
