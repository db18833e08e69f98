// A URL with the characters a link may not carry percent-encoded, as the Markdown tools do.

const alphanumeric = (code: number) => (code >= 48 && code <= 57) || (code >= 65 && code <= 90) || (code >= 97 && code <= 122);
const SAFE_ASCII = /[!#$&-;=?-Z_a-z~]/;

export function normalizeUri(value: string): string {
  const result: string[] = [];
  let start = 0;
  let skip = 0;
  for (let index = 0; index < value.length; index++) {
    const code = value.charCodeAt(index);
    let replace = '';
    if (code === 37 && alphanumeric(value.charCodeAt(index + 1)) && alphanumeric(value.charCodeAt(index + 2))) skip = 2;
    else if (code < 128) {
      if (!SAFE_ASCII.test(String.fromCharCode(code))) replace = String.fromCharCode(code);
    } else if (code > 55295 && code < 57344) {
      const next = value.charCodeAt(index + 1);
      if (code < 56320 && next > 56319 && next < 57344) {
        replace = String.fromCharCode(code, next);
        skip = 1;
      } else replace = '\uFFFD';
    } else replace = String.fromCharCode(code);
    if (replace) {
      result.push(value.slice(start, index), encodeURIComponent(replace));
      start = index + skip + 1;
    }
    if (skip) {
      index += skip;
      skip = 0;
    }
  }
  return result.join('') + value.slice(start);
}
