// Reference targets of card instances and inline values: `[path]#anchor[/section | .field…]`.

export interface ReferenceTarget {
  /** The document path as written ('' for the current document). */
  path: string;
  /** The anchor without its `^`: a card link id, a block id or a card slug. */
  anchor: string;
  anchorKind: 'linkId' | 'blockId' | 'slug';
  section: string | null;
  fields: string[];
}

const TARGET =
  /^([^#]*)#(?:(?:\^|%5e)(mkb-[A-Za-z0-9-]+|mk-[A-Za-z0-9-]+)|([A-Za-z0-9_-]+))(?:\/([A-Za-z0-9_-]+)|((?:\.[A-Za-z0-9_-]+)+))?$/i;
const SCHEME = /^[A-Za-z][A-Za-z0-9+.-]*:/;

export function parseReferenceTarget(raw: string): ReferenceTarget | null {
  const text = raw.trim();
  if (SCHEME.test(text)) return null;
  const m = TARGET.exec(text);
  if (!m) return null;
  const id = m[2];
  return {
    path: m[1]!,
    anchor: id ?? m[3]!,
    anchorKind: id === undefined ? 'slug' : id.toLowerCase().startsWith('mkb-') ? 'blockId' : 'linkId',
    section: m[4] ?? null,
    fields: m[5] ? m[5].slice(1).split('.') : [],
  };
}

/** An instance embeds one block when it names a section or a block anchor, else the whole card. */
export function instanceMode(target: ReferenceTarget): 'block' | 'card' {
  return target.section !== null || target.anchorKind === 'blockId' ? 'block' : 'card';
}
