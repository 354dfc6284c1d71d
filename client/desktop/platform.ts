// Where the client runs, decided once at load: the shell flag, the platform and the OS label.
import { hasHostBridge } from './host-bridge.ts';

export type Platform = 'web' | 'macos' | 'windows' | 'linux';
export type OsLabel = 'web' | 'mac' | 'windows' | 'ubuntu';

export function platformOf(inShell: boolean, userAgent: string): Platform {
  if (!inShell) return 'web';
  const ua = userAgent.toLowerCase();
  if (ua.includes('mac')) return 'macos';
  if (ua.includes('windows')) return 'windows';
  return 'linux';
}

export function osLabelOf(platform: Platform): OsLabel {
  if (platform === 'macos') return 'mac';
  if (platform === 'linux') return 'ubuntu';
  return platform;
}

export const shellFlag: boolean = hasHostBridge();
export const platform: Platform = platformOf(shellFlag, typeof navigator === 'undefined' ? '' : navigator.userAgent);
export const osLabel: OsLabel = osLabelOf(platform);
