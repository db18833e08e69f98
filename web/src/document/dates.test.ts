import { describe, expect, it } from 'vitest';
import { formatDueDate, parseDueDate } from './dates';

describe('parseDueDate', () => {
  it.each([
    { name: 'iso date', input: '2024-02-29', pattern: undefined, expected: '2024-02-29' },
    { name: 'iso date-time', input: '2024-02-29T23:59:59', pattern: undefined, expected: '2024-02-29T23:59:59' },
    { name: 'iso with a blank', input: '2024-02-29 08:00:00', pattern: undefined, expected: '2024-02-29T08:00:00' },
    { name: 'not a leap year', input: '2023-02-29', pattern: undefined, expected: null },
    { name: 'hour 24', input: '2024-01-01T24:00:00', pattern: undefined, expected: null },
    { name: 'day pattern', input: '31.12.2024', pattern: 'DD.MM.YYYY', expected: '2024-12-31' },
    { name: 'pattern with time', input: '31/12/2024-10:20:30', pattern: 'DD/MM/YYYY-HH:mm:ss', expected: '2024-12-31T10:20:30' },
    { name: 'pattern without seconds gives no time', input: '12-31-2024 10:20', pattern: 'MM-DD-YYYY HH:mm', expected: '2024-12-31' },
    { name: 'pattern without a year', input: '31.12', pattern: 'DD.MM', expected: null },
    { name: 'pattern characters are literal', input: '31x12x2024', pattern: 'DD.MM.YYYY', expected: null },
  ])('$name', ({ input, pattern, expected }) => {
    expect(parseDueDate(input, pattern)).toBe(expected);
  });
});

describe('formatDueDate', () => {
  it.each([
    { value: '2024-05-01T09:05:07', pattern: 'DD.MM.YYYY HH:mm:ss', expected: '01.05.2024 09:05:07' },
    { value: '2024-05-01', pattern: 'DD.MM.YYYY HH:mm:ss', expected: '01.05.2024' },
    { value: '2024-05-01', pattern: 'YYYY-MM-DDTHH:mm:ss', expected: '2024-05-01' },
    { value: '2024-05-01', pattern: 'YYYY-MM-DD_HH:mm', expected: '2024-05-01' },
    { value: 'tomorrow', pattern: 'DD.MM.YYYY', expected: 'tomorrow' },
    { value: '2024-02-30', pattern: 'DD.MM.YYYY', expected: '2024-02-30' },
  ])('$value in $pattern', ({ value, pattern, expected }) => {
    expect(formatDueDate(value, pattern)).toBe(expected);
  });
});
