// Due dates: stored in ISO form, read also in the document's own date pattern, shown in it.
import { DEFAULT_DATE_TIME_FORMAT } from './documentSettingsModel';

interface DateParts {
  year: number;
  month: number;
  day: number;
  time: [number, number, number] | null;
}

function isValid({ year, month, day, time }: DateParts): boolean {
  if (month < 1 || month > 12 || day < 1 || day > 31) return false;
  // The calendar decides the rest: 30 February does not exist.
  const probe = new Date(0);
  probe.setUTCFullYear(year, month - 1, day);
  if (probe.getUTCMonth() !== month - 1 || probe.getUTCDate() !== day) return false;
  if (time === null) return true;
  const [hour, minute, second] = time;
  return hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59 && second >= 0 && second <= 59;
}

const two = (n: number) => String(n).padStart(2, '0');

function toIso(parts: DateParts): string | null {
  if (!isValid(parts)) return null;
  const date = `${String(parts.year).padStart(4, '0')}-${two(parts.month)}-${two(parts.day)}`;
  return parts.time === null
    ? date
    : `${date}T${two(parts.time[0])}:${two(parts.time[1])}:${two(parts.time[2])}`;
}

function fromMatch(m: RegExpExecArray): DateParts {
  return {
    year: Number(m[1]),
    month: Number(m[2]),
    day: Number(m[3]),
    time: m[4] === undefined ? null : [Number(m[4]), Number(m[5]), Number(m[6])],
  };
}

const isoPattern = /^(\d{4})-(\d{2})-(\d{2})(?:[T ](\d{2}):(\d{2}):(\d{2}))?$/;
const colonPattern = /^(\d{4}):(\d{2}):(\d{2})(?:[T ](\d{2}):(\d{2}):(\d{2}))?$/;

/** An ISO date or date-time, normalised to the `T` form; null when not a valid ISO date. */
export function parseIsoDate(text: string): string | null {
  const m = isoPattern.exec(text.trim());
  return m ? toIso(fromMatch(m)) : null;
}

interface CompiledPattern {
  regex: RegExp;
  groups: string[];
}

const patternCache = new Map<string, CompiledPattern | null>();

function compilePattern(pattern: string): CompiledPattern | null {
  const cached = patternCache.get(pattern);
  if (cached !== undefined) return cached;
  const groups: string[] = [];
  const source = pattern.replace(/YYYY|MM|DD|HH|mm|ss|[\s\S]/g, (part) => {
    switch (part) {
      case 'YYYY':
        groups.push(part);
        return '(\\d{4})';
      case 'MM':
      case 'DD':
      case 'HH':
      case 'mm':
      case 'ss':
        groups.push(part);
        return '(\\d{2})';
      default:
        return part.replace(/[.*+?^${}()|[\]\\/]/g, '\\$&');
    }
  });
  const complete = ['YYYY', 'MM', 'DD'].every((g) => groups.includes(g));
  const compiled = complete ? { regex: new RegExp(`^${source}$`), groups } : null;
  if (patternCache.size > 64) patternCache.clear();
  patternCache.set(pattern, compiled);
  return compiled;
}

function parseWithPattern(text: string, pattern: string): string | null {
  const compiled = compilePattern(pattern);
  if (compiled === null) return null;
  const m = compiled.regex.exec(text);
  if (!m) return null;
  const value = (name: string) => {
    const index = compiled.groups.indexOf(name);
    return index === -1 ? null : Number(m[index + 1]);
  };
  const hour = value('HH');
  const minute = value('mm');
  const second = value('ss');
  return toIso({
    year: value('YYYY')!,
    month: value('MM')!,
    day: value('DD')!,
    time: hour !== null && minute !== null && second !== null ? [hour, minute, second] : null,
  });
}

/**
 * A due date written in a token: ISO first, then the older colon-separated form, then the
 * document's date pattern. Answers the ISO form, or null when the word is no valid date.
 */
export function parseDueDate(candidate: string, pattern: string = DEFAULT_DATE_TIME_FORMAT): string | null {
  const text = candidate.trim();
  const iso = parseIsoDate(text);
  if (iso !== null) return iso;
  const colon = colonPattern.exec(text);
  if (colon) return toIso(fromMatch(colon));
  return (
    parseWithPattern(text, pattern) ??
    parseWithPattern(text, 'YYYY-MM-DDTHH:mm:ss') ??
    parseWithPattern(text, 'YYYY-MM-DD')
  );
}

/** An ISO due date shown in the document's pattern; anything that is not valid ISO as it is. */
export function formatDueDate(value: string, pattern: string = DEFAULT_DATE_TIME_FORMAT): string {
  const m = isoPattern.exec(value);
  if (!m) return value;
  const parts = fromMatch(m);
  if (!isValid(parts)) return value;
  const shape = parts.time === null ? pattern.replace(/[ T_-]*HH:mm(?::ss)?/, '') : pattern;
  const [hour, minute, second] = parts.time ?? [0, 0, 0];
  const fill: Record<string, string> = {
    YYYY: String(parts.year).padStart(4, '0'),
    MM: two(parts.month),
    DD: two(parts.day),
    HH: two(hour),
    mm: two(minute),
    ss: two(second),
  };
  return shape.replace(/YYYY|MM|DD|HH|mm|ss/g, (token) => fill[token]!);
}
