// File sizes as the clean-up lists them: B, KB, MB or GB, one decimal at most, none for bytes.
const UNITS = ['B', 'KB', 'MB', 'GB'] as const;

export function formatAssetSize(bytes: number, locale?: string): string {
  if (!Number.isFinite(bytes) || bytes <= 0) return '0 B';
  let value = bytes;
  let unit = 0;
  while (value >= 1024 && unit < UNITS.length - 1) {
    value /= 1024;
    unit += 1;
  }
  const number = new Intl.NumberFormat(locale, { maximumFractionDigits: unit === 0 ? 0 : 1 }).format(value);
  return `${number} ${UNITS[unit]}`;
}
