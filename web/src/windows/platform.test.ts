import { describe, expect, it } from 'vitest';
import { detectPlatform, platformFromShellName, supportsSeparateWindows } from './platform';

const desktop = { userAgent: 'Mozilla/5.0 (X11; Linux x86_64)', platform: 'Linux x86_64', maxTouchPoints: 0 };

describe('platform', () => {
  it.each([
    ['darwin', 'macos'], ['MacOS', 'macos'], [' ios ', 'ios'], ['Win32', 'windows'], ['windows', 'windows'],
    ['linux', 'linux'], ['androideabi', 'android'], ['freebsd', 'unknown'], ['', 'unknown'],
  ])('shell name %s → %s', (name, platform) => {
    expect(platformFromShellName(name)).toBe(platform);
  });

  it.each([
    { name: 'the shell decides first', shell: 'linux', ua: 'iPhone', platform: 'iPhone', touch: 5, expected: 'linux' },
    { name: 'iPhone user agent', shell: undefined, ua: 'Mozilla (iPhone)', platform: 'iPhone', touch: 5, expected: 'ios' },
    { name: 'iPad posing as a Mac', shell: undefined, ua: 'Mozilla (Macintosh) Mobile/15E148', platform: 'MacIntel', touch: 5, expected: 'ios' },
    { name: 'a real Mac', shell: undefined, ua: 'Mozilla (Macintosh) Safari', platform: 'MacIntel', touch: 0, expected: 'unknown' },
    { name: 'android in any case', shell: 'x', ua: 'Mozilla (Linux; ANDROID 14)', platform: 'Linux', touch: 5, expected: 'android' },
    { name: 'nothing known', shell: undefined, ua: desktop.userAgent, platform: desktop.platform, touch: 0, expected: 'unknown' },
  ])('$name', ({ shell, ua, platform, touch, expected }) => {
    expect(detectPlatform(shell, { userAgent: ua, platform, maxTouchPoints: touch })).toBe(expected);
  });

  it('offers separate windows on desktops and unknown platforms only', () => {
    expect(['macos', 'windows', 'linux', 'unknown'].every((p) => supportsSeparateWindows(p as never))).toBe(true);
    expect(supportsSeparateWindows('ios')).toBe(false);
    expect(supportsSeparateWindows('android')).toBe(false);
  });
});
