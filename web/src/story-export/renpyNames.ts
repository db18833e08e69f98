// Naming rules of the story exports: Ren'Py identifiers and image tags, unique
// names, string and markup escaping, and the file names media are copied under.

const NOT_IDENTIFIER = /[^A-Za-z0-9_]/gu;

// Words Ren'Py's script parser refuses as names (Python's keywords).
export const PYTHON_KEYWORDS: ReadonlySet<string> = new Set([
  'False', 'None', 'True', 'and', 'as', 'assert', 'async', 'await', 'break', 'class', 'continue', 'def', 'del',
  'elif', 'else', 'except', 'finally', 'for', 'from', 'global', 'if', 'import', 'in', 'is', 'lambda', 'nonlocal',
  'not', 'or', 'pass', 'raise', 'return', 'try', 'while', 'with', 'yield',
]);

/** Letters, digits and "_" only; all-"_" gives the fallback; a leading digit gets "_". */
export function renpyIdentifier(text: string, fallback: string): string {
  const name = text.replace(NOT_IDENTIFIER, '_');
  if (/^_*$/.test(name)) return fallback;
  return /^[0-9]/.test(name) ? `_${name}` : name;
}

export function renpyImageTag(text: string): string {
  const tag = text.replace(NOT_IDENTIFIER, '_');
  return tag === '' ? 'unnamed' : tag;
}

/** Names items in order; a taken (or reserved) name gets "_2", "_3", … appended. */
export class UniqueNames {
  private readonly taken: Set<string>;
  constructor(reserved: Iterable<string> = []) {
    this.taken = new Set(reserved);
  }
  has(name: string): boolean {
    return this.taken.has(name);
  }
  claim(name: string): string {
    let candidate = name;
    for (let n = 2; this.taken.has(candidate); n++) candidate = `${name}_${n}`;
    this.taken.add(candidate);
    return candidate;
  }
}

/** Backslash and double quote get a backslash. */
export function escapeRenpyString(text: string): string {
  if (!/[\\"]/.test(text)) return text;
  return text.replace(/[\\"]/g, (ch) => `\\${ch}`);
}

const VARIABLE_REFERENCE = /\[([\p{L}_][\p{L}\p{Nd}_]*)\](?!\()/uy;

/**
 * Ren'Py reads "{" as a text tag, "[" as an interpolation and "%" as a format code
 * in shown text; each is doubled so prose such as "[laughs]" or "50%" shows as
 * written. `[name]` of a declared variable stays, as play mode fills it in too.
 */
export function escapeRenpyMarkup(text: string, variables: ReadonlySet<string>): string {
  if (!/[{[%]/.test(text)) return text;
  let out = '';
  let from = 0;
  for (let i = 0; i < text.length; i++) {
    const ch = text.charCodeAt(i);
    if (ch !== 0x7b && ch !== 0x5b && ch !== 0x25) continue;
    if (ch === 0x5b) {
      VARIABLE_REFERENCE.lastIndex = i;
      const reference = VARIABLE_REFERENCE.exec(text);
      if (reference && variables.has(reference[1]!)) {
        i += reference[0].length - 1;
        continue;
      }
    }
    out += text.slice(from, i + 1) + text[i];
    from = i + 1;
  }
  return out + text.slice(from);
}

/** NFKD without combining marks; other runs become "_"; never empty. */
export function sanitizeMediaName(text: string): string {
  const name = text
    .normalize('NFKD')
    .replace(/[\u0300-\u036f]/g, '')
    .replace(/[^A-Za-z0-9._-]+/g, '_')
    .replace(/^[._]+|[._]+$/g, '');
  return name === '' ? 'asset' : name;
}

/** The last path segment's stem and its lower-cased extension (with the dot, or ""). */
export function fileNameParts(path: string): { stem: string; ext: string } {
  const segments = path.replace(/\\/g, '/').replace(/^\.\//, '').split('/');
  const name = segments[segments.length - 1] ?? '';
  const dot = name.lastIndexOf('.');
  if (dot <= 0) return { stem: name, ext: '' };
  return { stem: name.slice(0, dot), ext: name.slice(dot).toLowerCase() };
}

/** A play directive's or embed's file as the audio map keys it. */
export function normalizeMediaFile(path: string): string {
  return path.replace(/\\/g, '/').replace(/^\.\//, '');
}

/** Seconds as Ren'Py statements take them: whole seconds keep one decimal. */
export function renpyNumber(value: number): string {
  return Number.isInteger(value) ? value.toFixed(1) : String(value);
}
