// Card text written as ink content: emphasis dropped, variables interpolated, and
// every character ink would read as syntax escaped.

const EMPHASIS = /(\*\*|__|~~|\*|_)(?=\S)([\s\S]*?\S)\1/g;
const UNDERLINE = /<u>([\s\S]*?)<\/u>/gi;

export function stripEmphasis(text: string): string {
  let out = text.replace(UNDERLINE, '$1');
  for (let i = 0; i < 4; i++) {
    const next = out.replace(EMPHASIS, (whole, mark: string, inner: string, at: number, all: string) => {
      if (mark.startsWith('_')) {
        const before = all[at - 1] ?? '';
        const after = all[at + whole.length] ?? '';
        if (/[\p{L}\p{Nd}]/u.test(before) || /[\p{L}\p{Nd}]/u.test(after)) return whole;
      }
      return inner;
    });
    if (next === out) break;
    out = next;
  }
  return out;
}

const LINE_START = /^(?:[*+\-=~<>]|TODO:|VAR|CONST|LIST|INCLUDE|EXTERNAL)/;

function escapePiece(piece: string, choice: boolean): string {
  let text = piece.replace(/[\\{}|#]/g, '\\$&');
  if (choice) text = text.replace(/[[\]]/g, '\\$&');
  return text.replace(/->/g, '-\\>').replace(/<>/g, '<\\>').replace(/\/\//g, '/\\/').replace(/\/\*/g, '/\\*');
}

/**
 * One line of ink content. `inkName` answers the ink name of a known variable, else null;
 * such "[name]" pieces become "{name}".
 */
export function inkText(text: string, inkName: (name: string) => string | null, choice = false): string {
  const plain = stripEmphasis(text).replace(/\r\n|\r|\n/g, ' ');
  let out = '';
  let at = 0;
  const pattern = /\[([\p{L}_][\p{L}\p{Nd}_]*)\](?!\()/gu;
  for (let m = pattern.exec(plain); m; m = pattern.exec(plain)) {
    const name = inkName(m[1]!);
    if (name === null) continue;
    out += escapePiece(plain.slice(at, m.index), choice) + `{${name}}`;
    at = m.index + m[0].length;
  }
  out += escapePiece(plain.slice(at), choice);
  if (LINE_START.test(out)) out = `\\${out}`;
  return out;
}
