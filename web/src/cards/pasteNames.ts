// Names of pasted media files: `paste-<YYYYMMDD>-<hhmmss>-<r>.<ext>` in local time.

const two = (n: number) => String(n).padStart(2, '0');

/** The random part: up to four hexadecimal digits after the point of a number in [0, 1). */
export function pasteRandomPart(random: number): string {
  const hex = random.toString(16);
  const point = hex.indexOf('.');
  const digits = point === -1 ? '' : hex.slice(point + 1, point + 5);
  return digits === '' ? '0' : digits;
}

export function makePasteFileName(extension: string, now: Date = new Date(), random: number = Math.random()): string {
  const date = `${now.getFullYear()}${two(now.getMonth() + 1)}${two(now.getDate())}`;
  const time = `${two(now.getHours())}${two(now.getMinutes())}${two(now.getSeconds())}`;
  const ext = extension.replace(/^\./, '').trim() || 'jpg';
  return `paste-${date}-${time}-${pasteRandomPart(random)}.${ext}`;
}
