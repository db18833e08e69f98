// File-name conventions from which backgrounds and sprites are inferred.

export type ImageClass =
  | { kind: 'background'; id: string }
  | { kind: 'sprite'; character: string; expression: string };

const EXTENSION = /\.(png|jpe?g|webp|gif)$/i;

export function classifyImageFile(path: string): ImageClass | null {
  const segments = path.replace(/\\/g, '/').split('/');
  const name = segments[segments.length - 1] ?? '';
  if (/^icon_/i.test(name) || !EXTENSION.test(name)) return null;
  const stem = name.replace(EXTENSION, '');
  if (/^(bg_|bck_|cg_)[^.]+$/i.test(stem)) return { kind: 'background', id: stem };
  const sprite = /^(?:char_|sprite_)([^_]+)_(.+)$/i.exec(stem);
  if (sprite) return { kind: 'sprite', character: sprite[1]!.toLowerCase(), expression: sprite[2]!.toLowerCase() };
  const folders = segments.slice(0, -1).map((segment) => segment.toLowerCase());
  if (folders.includes('characters')) {
    const m = /^([^_]+)_(.+)$/.exec(stem);
    if (m) return { kind: 'sprite', character: m[1]!, expression: m[2]! };
  }
  if (folders.includes('backgrounds')) return { kind: 'background', id: stem };
  return null;
}
