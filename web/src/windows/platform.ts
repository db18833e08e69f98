// The platform this window runs on, decided once when the module loads.

export type Platform = 'macos' | 'ios' | 'windows' | 'linux' | 'android' | 'unknown';

export function platformFromShellName(name: string | undefined | null): Platform {
  switch ((name ?? '').trim().toLowerCase()) {
    case 'macos':
    case 'darwin':
      return 'macos';
    case 'ios':
      return 'ios';
    case 'windows':
    case 'win32':
      return 'windows';
    case 'linux':
      return 'linux';
    case 'android':
    case 'androideabi':
      return 'android';
    default:
      return 'unknown';
  }
}

export interface BrowserHints {
  userAgent: string;
  platform: string;
  maxTouchPoints: number;
}

export function detectPlatform(shellName: string | undefined, browser: BrowserHints): Platform {
  const fromShell = platformFromShellName(shellName);
  if (fromShell !== 'unknown') return fromShell;
  const ua = browser.userAgent;
  if (/iPhone|iPad|iPod/.test(ua)) return 'ios';
  // iPadOS presents itself as a Mac; touch support gives it away.
  if (browser.platform === 'MacIntel' && browser.maxTouchPoints > 1 && /Mobile|iPhone|iPad|iPod/.test(ua))
    return 'ios';
  if (/android/i.test(ua)) return 'android';
  return 'unknown';
}

function browserHints(): BrowserHints {
  if (typeof navigator === 'undefined') return { userAgent: '', platform: '', maxTouchPoints: 0 };
  return {
    userAgent: navigator.userAgent ?? '',
    platform: navigator.platform ?? '',
    maxTouchPoints: navigator.maxTouchPoints ?? 0,
  };
}

export const PLATFORM: Platform = detectPlatform(
  typeof __TESSMARCH_PLATFORM__ === 'string' ? __TESSMARCH_PLATFORM__ : undefined,
  browserHints(),
);

export function supportsSeparateWindows(platform: Platform = PLATFORM): boolean {
  return platform !== 'ios' && platform !== 'android';
}

export function isApplePlatform(platform: Platform = PLATFORM): boolean {
  return platform === 'macos' || platform === 'ios';
}

// Openers call this first; off the desktop they log and do nothing.
export function requireSeparateWindows(opener: string, platform: Platform = PLATFORM): boolean {
  if (supportsSeparateWindows(platform)) return true;
  console.error(`${opener}: separate windows are not supported on this platform`);
  return false;
}
